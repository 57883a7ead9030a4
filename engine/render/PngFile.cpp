#include "engine/render/PngFile.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

/// Encodes the image into `file`; false with libpng's or the system's reason.
bool Encode(std::FILE* file, const PngImage& image, std::string& reason) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGBA;
    errno = 0;
    if (!png_image_write_to_stdio(&png, file, 0, image.rgba.data(), png_int_32(image.width * 4), nullptr)) {
        reason = errno ? std::strerror(errno) : png.message;
        png_image_free(&png);
        return false;
    }
    if (std::fflush(file) != 0 || std::ferror(file)) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

Status WritePng(const std::string& path, const PngImage& image) {
    namespace fs = std::filesystem;
    auto fail = [&](std::string reason) { return Status::Failure(std::move(reason)).AddContext(path); };
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
        return fail("no pixels to write");
    // A link is followed: the picture replaces what it points at, and the link stays.
    std::error_code ec;
    fs::path target = path;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        target = fs::weakly_canonical(target, ec);
        if (ec) return fail(ec.message());
    }
    const fs::file_status status = fs::status(target, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        if (fs::is_directory(status)) return fail("is a directory");
        // A device or a pipe is written in place and never removed: the game did not make it.
        std::FILE* file = std::fopen(target.c_str(), "wb");
        if (!file) return fail(std::strerror(errno));
        std::string reason;
        const bool encoded = Encode(file, image, reason);
        if (std::fclose(file) != 0 && encoded) return fail(std::strerror(errno));
        return encoded ? Status::Success() : fail(reason);
    }

    // A file: the picture goes into a new file beside it, which replaces it once whole, so a write
    // that fails leaves the old file as it was and nothing of its own behind.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    fs::path temporary;
    int fd = -1;
    const std::string hidden = target.filename().string().insert(0, 1, '.');
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = folder / (hidden + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".part");
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt >= 100)) return fail(std::strerror(errno));
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        const int saved = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return fail(std::strerror(saved));
    }
    std::string reason;
    bool written = Encode(file, image, reason);
    if (std::fclose(file) != 0 && written) {
        reason = std::strerror(errno);
        written = false;
    }
    if (written && std::rename(temporary.c_str(), target.c_str()) != 0) {
        reason = std::strerror(errno);
        written = false;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return fail(reason);
    }
    return Status::Success();
}

Result<PngImage> ReadPng(const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    auto fail = [&] {
        Status failed = Status::Failure(png.message).AddContext(path);
        png_image_free(&png);
        return failed;
    };
    if (!png_image_begin_read_from_file(&png, path.c_str())) return fail();
    PngImage image;
    png.format = PNG_FORMAT_RGBA;
    image.width = int(png.width);
    image.height = int(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) return fail();
    return image;
}

}  // namespace engine
