#pragma once
// PNG files of RGBA pixels, the top row first: screenshots and the tests that read them back.

#include "engine/core/Status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct PngImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width × height × 4, the top row first

    /// The pixel at column x, row y counted from the top.
    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

/// Writes the image; failed, naming the path, when the file cannot be written.
Status WritePng(const std::string& path, const PngImage& image);
/// Reads any PNG as 8-bit RGBA; failed, naming the path, when the file is missing or not a PNG.
Result<PngImage> ReadPng(const std::string& path);

}  // namespace engine
