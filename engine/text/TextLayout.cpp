/*
 * Turns styled spans into positioned glyph quads in two passes. The first shapes the text between
 * line breaks into pieces and measures each line; the second uses those measures to align the
 * lines in the box, rasterises the glyphs and emits quads. Layout wraps Run to cope with the
 * shared atlas being emptied midway. The working vectors are members refilled by every run, so one
 * TextLayout serves one call at a time, and its quads hold only while the atlas generation stays
 * the same.
 */
#include "engine/text/TextLayout.h"

#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kMaxSize = 4096;  // layout units; bigger sizes from a broken scene are clamped

// NaN, infinite, zero and negative sizes become 0: such a span takes no room and draws nothing.
float SaneSize(float size) { return std::isfinite(size) && size > 0 ? std::min(size, kMaxSize) : 0; }

}  // namespace

int TextLayout::RasterSize(float pixels) {
    // Written as a negation so that NaN also ends up here.
    if (!(pixels >= 1)) return 1;
    if (pixels <= 24) return int(std::lround(pixels));
    // Eight steps per doubling. For 30 pixels, log2(1.25) * 8 is about 2.6 and rounds to 3, and 24
    // * 2^(3/8) gives 31.
    const float step = std::round(std::log2(pixels / 24) * 8);
    return std::min(160, int(std::lround(24 * std::exp2(step / 8))));
}

bool TextLayout::Layout(std::span<const TextSpan> spans, const TextBox& box, float pixelsPerUnit,
                        std::vector<GlyphQuad>& out, std::string_view fontName) {
    const uint64_t generation = GlyphAtlas::Shared().Generation();
    bool ok = Run(spans, box, pixelsPerUnit, out, fontName);
    // The atlas filled up and was emptied part way: the first glyphs are gone, so place them again.
    if (ok && GlyphAtlas::Shared().Generation() != generation) ok = Run(spans, box, pixelsPerUnit, out, fontName);
    if (!ok) out.clear();
    return ok;
}

bool TextLayout::Run(std::span<const TextSpan> spans, const TextBox& box, float pixelsPerUnit,
                     std::vector<GlyphQuad>& out, std::string_view fontName) {
    out.clear();
    glyphs_.clear();
    pieces_.clear();
    // One line exists from the start, since lines_[0] is read below even when there are no spans.
    lines_.assign(1, Line{});
    if (!std::isfinite(pixelsPerUnit) || pixelsPerUnit <= 0) pixelsPerUnit = 1;

    // Shape every piece of every span, a piece ending at a line break, and measure the lines.
    for (size_t s = 0; s < spans.size(); ++s) {
        const TextSpan& span = spans[s];
        const float size = SaneSize(span.size);
        Font* font = Font::Get(fontName, span.bold);
        if (!font) return false;
        const float k = size / font->UnitsPerEm();
        std::string_view rest = span.text;
        while (true) {
            const size_t br = rest.find('\n');
            const std::string_view text = rest.substr(0, br);
            // Pieces hold indices, not pointers, because glyphs_ may move its storage as it grows.
            Piece piece{s, lines_.size() - 1, glyphs_.size(), 0};
            font->Shape(text, glyphs_);
            piece.glyphCount = glyphs_.size() - piece.firstGlyph;
            Line& line = lines_.back();
            // Widths add up across pieces, so several spans can share a line.
            for (size_t g = piece.firstGlyph; g < glyphs_.size(); ++g) line.width += float(glyphs_[g].advance) * k;
            // Runs for empty pieces too, so a blank line keeps the height of its span's font.
            line.ascent = std::max(line.ascent, font->Ascender() * k);
            line.descent = std::min(line.descent, font->Descender() * k);
            line.gap = std::max(line.gap, font->LineGap() * k);
            pieces_.push_back(piece);
            if (br == std::string_view::npos) break;
            lines_.emplace_back();
            rest.remove_prefix(br + 1);
        }
    }

    float total = 0;
    for (size_t i = 0; i < lines_.size(); ++i)
        total += lines_[i].ascent - lines_[i].descent + (i + 1 < lines_.size() ? lines_[i].gap : 0);
    const glm::vec2 boxSize = box.max - box.min;
    // With a box from y = 0 to 100 and 40 units of text, align.y 1 puts the top at 100, 0.5 at 70
    // and 0 at 40. Taller text makes the difference negative and runs over the box.
    float top = box.max.y - (boxSize.y - total) * (1 - box.align.y);

    // Place the glyphs line by line; `line` follows the pieces, which come in line order.
    size_t line = 0;
    float baseline = top - lines_[0].ascent;
    float pen = box.min.x + (boxSize.x - lines_[0].width) * box.align.x;
    const uint64_t generation = GlyphAtlas::Shared().Generation();
    for (const Piece& piece : pieces_) {
        while (line < piece.line) {
            top -= lines_[line].ascent - lines_[line].descent + lines_[line].gap;
            ++line;
            baseline = top - lines_[line].ascent;
            pen = box.min.x + (boxSize.x - lines_[line].width) * box.align.x;
        }
        const TextSpan& span = spans[piece.span];
        const float size = SaneSize(span.size);
        // Needs no null check: the first pass already got this font.
        Font* font = Font::Get(fontName, span.bold);
        const float k = size / font->UnitsPerEm();
        const int raster = RasterSize(size * pixelsPerUnit);
        // Scales the bitmap back to the wanted size: size 36 at one pixel per unit is rasterised
        // at 37, so each pixel covers 36/37 of a unit.
        const float unitsPerPixel = size / float(raster);
        for (size_t g = piece.firstGlyph; g < piece.firstGlyph + piece.glyphCount; ++g) {
            const ShapedGlyph& shaped = glyphs_[g];
            // Copied, because a later Raster may empty the atlas and with it the stored glyph.
            const GlyphAtlas::Glyph glyph = size > 0 ? font->Raster(shaped.glyph, raster) : GlyphAtlas::Glyph{};
            if (glyph.width > 0 && glyph.height > 0) {
                GlyphQuad q;
                q.min.x = pen + float(shaped.xOffset) * k + float(glyph.left) * unitsPerPixel;
                q.max.y = baseline + float(shaped.yOffset) * k + float(glyph.top) * unitsPerPixel;
                q.max.x = q.min.x + float(glyph.width) * unitsPerPixel;
                q.min.y = q.max.y - float(glyph.height) * unitsPerPixel;
                q.atlasX = glyph.x;
                q.atlasY = glyph.y;
                q.atlasWidth = glyph.width;
                q.atlasHeight = glyph.height;
                q.color = span.color;
                q.slant = span.italic ? kItalicSlant : 0;
                q.baseline = baseline;
                out.push_back(q);
            }
            // Outside the check above, so spaces, which have no bitmap, still move the pen.
            pen += float(shaped.advance) * k;
        }
        // The quads so far point at pixels that are gone, so the remaining pieces are not worth
        // placing.
        if (GlyphAtlas::Shared().Generation() != generation) return true;  // Layout() runs again
    }
    return true;
}

}  // namespace engine
