/*
 * Writes and reads PNG files through libpng's simplified API, as 8-bit RGBA, and turns failures
 * into an error text that starts with the path.
 */
#include "engine/render/PngFile.h"

#include <png.h>

#include <cstring>

namespace engine {

bool WritePng(const std::string& path, const PngImage& image, std::string& error) {
    // The buffer must hold exactly 4 bytes a pixel, 24 for a 2 × 3 image; with fewer, libpng would
    // read past its end.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) {
        error = path + ": no pixels to write";
        return false;
    }
    png_image png;
    // libpng expects this struct zeroed and its version set before the first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), png_int_32(image.width * 4), nullptr)) {
        error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, PngImage& image, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    // The format is set before the size is asked for: PNG_IMAGE_SIZE and the final read both work
    // from it.
    png.format = PNG_FORMAT_RGBA;
    image.width = int(png.width);
    image.height = int(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

}  // namespace engine
