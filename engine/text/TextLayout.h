#pragma once
// Lays styled text out in a rectangle as glyph quads: shaped by HarfBuzz, rasterised into the
// shared GlyphAtlas at the size the text has on screen. Lines break at '\n' only; text wider than
// its rectangle runs over its sides as the alignment says.

#include "engine/text/Font.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

/// A stretch of text in one style; sizes are in layout units (the element's units).
struct TextSpan {
    std::string_view text;
    glm::vec4 color{1};
    bool bold = false;
    bool italic = false;
    float size = 36;
};

/// One glyph to draw: its rectangle in layout units (y up) and its coverage in the atlas.
struct GlyphQuad {
    glm::vec2 min{0}, max{0};
    /// Atlas pixels, from the lower-left corner of GlyphAtlas::Shared().
    uint16_t atlasX = 0, atlasY = 0, atlasWidth = 0, atlasHeight = 0;
    glm::vec4 color{1};
    /// Italic: the quad leans right by `slant` units per unit above `baseline`.
    float slant = 0;
    float baseline = 0;
};

struct TextBox {
    glm::vec2 min{0}, max{0};
    /// Where the lines sit: 0 left/bottom, 0.5 centre, 1 right/top.
    glm::vec2 align{0.5f, 0.5f};
};

class TextLayout {
public:
    /// Slope of synthesised italics.
    static constexpr float kItalicSlant = 0.2f;

    /// Replaces `out` with the glyphs of `spans` in `box`. `pixelsPerUnit` is how many screen pixels
    /// a layout unit covers: glyphs are rasterised at that size (in steps, see RasterSize). Returns
    /// false, with `out` empty, when no font can be loaded.
    bool Layout(std::span<const TextSpan> spans, const TextBox& box, float pixelsPerUnit, std::vector<GlyphQuad>& out,
                std::string_view fontName = "NanumGothic");

    /// The size a glyph of `pixels` pixels per em is rasterised at: exact up to 24 pixels, then in
    /// steps of about 9 % (up to 160, beyond which quads are scaled up), so that texts whose size
    /// changes on screen reuse their glyphs and the atlas stays small.
    static int RasterSize(float pixels);

private:
    struct Piece {
        size_t span = 0;
        size_t line = 0;
        size_t firstGlyph = 0, glyphCount = 0;
    };
    struct Line {
        float width = 0, ascent = 0, descent = 0, gap = 0;
    };
    bool Run(std::span<const TextSpan> spans, const TextBox& box, float pixelsPerUnit, std::vector<GlyphQuad>& out,
             std::string_view fontName);

    std::vector<ShapedGlyph> glyphs_;
    std::vector<Piece> pieces_;
    std::vector<Line> lines_;
};

}  // namespace engine
