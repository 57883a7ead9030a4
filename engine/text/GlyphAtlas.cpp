#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {
constexpr int kPadding = 1;  // empty pixels between glyphs, so linear filtering does not bleed
}

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

GlyphAtlas::GlyphAtlas() : pixels_(size_t(kWidth) * kInitialHeight, 0) { AddWhiteBlock(); }

void GlyphAtlas::AddWhiteBlock() {
    int x = 0, y = 0;
    Place(4, 4, x, y);  // the first thing placed: at (0, 0)
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) pixels_[size_t(y + r) * kWidth + size_t(x + c)] = 255;
}

const GlyphAtlas::Glyph* GlyphAtlas::Find(uint64_t key) const {
    auto it = glyphs_.find(key);
    return it == glyphs_.end() ? nullptr : &it->second;
}

void GlyphAtlas::Reset() {
    glyphs_.clear();
    shelves_.clear();
    height_ = kInitialHeight;
    pixels_.assign(size_t(kWidth) * size_t(height_), 0);
    AddWhiteBlock();
    ++version_;
    ++generation_;
}

bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
    const int w = width + kPadding, h = height + kPadding;
    if (w > kWidth || h > kMaxHeight) return false;
    // The lowest shelf that fits the glyph without wasting more than a third of its height.
    for (Shelf& s : shelves_)
        if (h <= s.height && h * 3 >= s.height * 2 - 2 && s.used + w <= kWidth) {
            x = s.used;
            y = s.y;
            s.used += w;
            return true;
        }
    const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
    if (top + h > kMaxHeight) return false;
    if (top + h > height_) {
        // Doubling while small; then a step at a time, so that the bitmap (and its texture) holds
        // little more than what is in it: the game's texts need a little over 1024 rows.
        while (top + h > height_) height_ = std::min(kMaxHeight, height_ < kStepAbove ? height_ * 2 : height_ + kGrowthStep);
        pixels_.reserve(size_t(kWidth) * size_t(height_));  // exactly: a growing vector would double
        pixels_.resize(size_t(kWidth) * size_t(height_), 0);  // rows keep their place: bottom first
    }
    shelves_.push_back({top, h, w});
    x = 0;
    y = top;
    return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::Add(uint64_t key, int width, int height, const uint8_t* rows, int pitch, int left,
                                         int top) {
    width = std::clamp(width, 0, kWidth - kPadding);
    height = std::clamp(height, 0, kMaxHeight - kPadding);
    Glyph g;
    g.left = int16_t(std::clamp(left, -32768, 32767));
    g.top = int16_t(std::clamp(top, -32768, 32767));
    if (width > 0 && height > 0 && rows) {
        int x = 0, y = 0;
        if (!Place(width, height, x, y)) {
            Reset();
            Place(width, height, x, y);
        }
        g.x = uint16_t(x);
        g.y = uint16_t(y);
        g.width = uint16_t(width);
        g.height = uint16_t(height);
        // The bitmap comes top row first; the atlas keeps the bottom row first.
        for (int r = 0; r < height; ++r)
            std::memcpy(&pixels_[size_t(y + height - 1 - r) * kWidth + size_t(x)], rows + std::ptrdiff_t(r) * pitch, size_t(width));
        ++version_;
    }
    return glyphs_[key] = g;
}

}  // namespace engine
