#pragma once
// The one glyph atlas of the interface: an 8-bit coverage bitmap that every text shares.
//
// For the renderer: GlyphAtlas::Shared() is the atlas; upload Pixels() as a single-channel
// texture (GL_R8 / GL_RED, GL_UNSIGNED_BYTE, unpack alignment 1, linear filtering, clamp to
// edge) of Width() × Height(), row 0 at the bottom (v = 0), whenever Version() differs from the
// one uploaded last. Glyph quads carry normalised uvs into it; sample .r as coverage.
//
// A small block of full coverage sits at the lower-left corner (WhiteU/WhiteV): plain quads
// sample it, so they draw with the same texture as text and batch with it.
//
// Glyphs are packed on shelves; when the bitmap is full it grows taller (its width stays), and
// once at its largest it is emptied (Generation() changes and texts lay out again). Main thread only.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class GlyphAtlas {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kInitialHeight = 128;
    static constexpr int kMaxHeight = 2048;
    /// Up to kStepAbove rows the bitmap doubles as it grows; from there on it grows kGrowthStep rows at a time.
    static constexpr int kStepAbove = 1024;
    static constexpr int kGrowthStep = 256;

    /// Where a glyph's coverage lies, in atlas pixels (x, y from the lower-left), and how it sits
    /// on the pen: `left` pixels right of the pen, `top` pixels above the baseline.
    struct Glyph {
        uint16_t x = 0, y = 0, width = 0, height = 0;
        int16_t left = 0, top = 0;
    };

    /// The atlas the interface draws from.
    static GlyphAtlas& Shared();

    GlyphAtlas();

    int Width() const { return kWidth; }
    int Height() const { return height_; }
    /// Width() × Height() coverage values, the bottom row first.
    const uint8_t* Pixels() const { return pixels_.data(); }
    /// Changes whenever the pixels or the size change: the renderer uploads again.
    uint64_t Version() const { return version_; }
    /// Changes when the atlas is emptied: every glyph found before is gone.
    uint64_t Generation() const { return generation_; }
    size_t GlyphCount() const { return glyphs_.size(); }
    /// A uv inside the full-coverage block (the middle of its 4 x 4 pixels).
    float WhiteU() const { return 2.0f / float(kWidth); }
    float WhiteV() const { return 2.0f / float(height_); }

    /// The glyph stored under `key`; null when it is not in the atlas.
    const Glyph* Find(uint64_t key) const;
    /// Stores a glyph's coverage (`rows` top row first, `pitch` bytes apart; null when empty) under
    /// `key`. When no room is left the atlas is emptied first, so earlier glyphs may be gone.
    const Glyph& Add(uint64_t key, int width, int height, const uint8_t* rows, int pitch, int left, int top);
    /// Forgets every glyph and clears the pixels.
    void Reset();

private:
    bool Place(int width, int height, int& x, int& y);
    void AddWhiteBlock();

    struct Shelf {
        int y = 0, height = 0, used = 0;
    };
    std::vector<uint8_t> pixels_;
    int height_ = kInitialHeight;
    std::vector<Shelf> shelves_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    uint64_t version_ = 1;
    uint64_t generation_ = 1;
};

}  // namespace engine
