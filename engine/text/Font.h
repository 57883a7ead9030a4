#pragma once
// Fonts of the interface, by name: the file is found at run time (fonts-nanum puts NanumGothic in
// /usr/share/fonts/truetype/nanum), loaded on first use, and kept for the process. HarfBuzz
// shapes, FreeType rasterises into the shared GlyphAtlas. Main thread only.

#include "engine/text/GlyphAtlas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One shaped glyph; advances and offsets in font units.
struct ShapedGlyph {
    uint32_t glyph = 0;
    uint32_t cluster = 0;  // byte offset into the shaped text
    int32_t advance = 0, xOffset = 0, yOffset = 0;
};

class Font {
public:
    /// The font the interface falls back to when a text names one that is not installed.
    static constexpr std::string_view kDefaultName = "NanumGothic";

    /// The face `name` (its bold face when `bold`: the file "<name>Bold", else the regular outlines
    /// emboldened), loaded on first use. Falls back to the default font; null when neither file
    /// exists, which is logged once.
    static Font* Get(std::string_view name, bool bold = false);
    /// The path of "<fileStem>.ttf" (or .otf, .ttc) in the font folders; empty when none has it.
    static std::string FindFile(std::string_view fileStem);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    float UnitsPerEm() const { return unitsPerEm_; }
    /// Above the baseline (positive), below it (negative), and the gap between lines; font units.
    float Ascender() const { return ascender_; }
    float Descender() const { return descender_; }
    float LineGap() const { return lineGap_; }
    const std::string& Path() const { return path_; }

    /// Shapes UTF-8 text left to right (script guessed from the text) and appends its glyphs.
    void Shape(std::string_view utf8, std::vector<ShapedGlyph>& out);
    /// The glyph rasterised at `pixelSize` pixels per em, placed in the shared atlas on first use.
    const GlyphAtlas::Glyph& Raster(uint32_t glyph, int pixelSize);

private:
    struct Impl;
    Font(std::unique_ptr<Impl> impl, int id, bool embolden);

    std::unique_ptr<Impl> impl_;
    int id_ = 0;
    bool embolden_ = false;
    float unitsPerEm_ = 1000, ascender_ = 800, descender_ = -200, lineGap_ = 0;
    std::string path_;
};

}  // namespace engine
