/*
 * Ties scratch space on disk to an object's lifetime; the static read and write helpers take full
 * paths, such as those File() builds.
 */
#pragma once
// A fresh folder under the system temp folder, removed with everything in it at the end of a test.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace test {

class TempFolder {
public:
    explicit TempFolder(const std::string& label = "fl") {
        static std::atomic<int> counter{0};
        // The process id separates test executables running at once, the counter folders within
        // one: process 812 gets fl_812_0, then fl_812_1.
        path_ = std::filesystem::temp_directory_path() /
                (label + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // Process ids get reused, so a killed run may have left this name behind.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // With an error code, a failed removal doesn't throw, which would terminate the program
        // from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path() const { return path_.string(); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

    // A file that can't be opened reads as empty.
    static std::string ReadAll(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteAll(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }

private:
    std::filesystem::path path_;
};

}  // namespace test
