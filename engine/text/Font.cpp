/*
 * Looks fonts up by name, loads each face once and turns text into glyphs and glyphs into coverage
 * bitmaps. Get hands out pointers that the process-wide registry owns, so callers must not delete
 * them. Shape uses HarfBuzz and works in font units, independent of any text size, while Raster
 * uses FreeType at a pixel size and stores its result in the shared GlyphAtlas. Glyph indices from
 * Shape belong to one face, so they must go to Raster of the same Font.
 */
#include "engine/text/Font.h"

#include "engine/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <hb.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace engine {

struct Font::Impl {
    FT_Face face = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;
    hb_buffer_t* buffer = nullptr;
    int pixelSize = 0;  // the size the FreeType face is set to

    // The handles are checked because Get can drop an Impl whose face failed to open, before any
    // HarfBuzz object exists.
    ~Impl() {
        if (buffer) hb_buffer_destroy(buffer);
        if (hbFont) hb_font_destroy(hbFont);
        if (hbFace) hb_face_destroy(hbFace);
        if (blob) hb_blob_destroy(blob);
        if (face) FT_Done_Face(face);
    }
};

namespace {

struct Registry {
    // Loaded fonts by name; null marks a name whose file is missing (looked for once).
    std::map<std::string, std::unique_ptr<Font>, std::less<>> regular, bold;
    std::vector<std::string> folders;
    // Regular and bold faces share this counter, so a face emboldened from the regular file still
    // gets atlas keys of its own.
    int nextId = 1;
    FT_Library library = nullptr;
    bool triedLibrary = false;

    // The faces go before the library that made them.
    ~Registry() {
        // Members are destroyed only after this body ends; without these clears the fonts would
        // release faces that FT_Done_FreeType had already destroyed.
        regular.clear();
        bold.clear();
        if (library) FT_Done_FreeType(library);
    }
};

Registry& Fonts() {
    static Registry registry;
    return registry;
}

const std::vector<std::string>& Folders() {
    Registry& r = Fonts();
    // Filled on the first call only, so a later change of HOME has no effect.
    if (r.folders.empty()) {
        r.folders = {"/usr/share/fonts/truetype/nanum", "/usr/share/fonts/truetype", "/usr/share/fonts/opentype",
                     "/usr/share/fonts", "/usr/local/share/fonts"};
        if (const char* home = std::getenv("HOME"); home && *home) {
            r.folders.push_back(std::string(home) + "/.local/share/fonts");
            r.folders.push_back(std::string(home) + "/.fonts");
        }
    }
    return r.folders;
}

// Font id in the top 16 bits, pixel size in the next 16, glyph index in the low 32: font 1, size
// 24, glyph 5 gives 0x0001001800000005. Ids stay distinct up to 65535; sizes fit because Raster
// clamps them to 512.
constexpr uint64_t GlyphKey(int fontId, int pixelSize, uint32_t glyph) {
    return uint64_t(uint16_t(fontId)) << 48 | uint64_t(uint16_t(pixelSize)) << 32 | glyph;
}

}  // namespace

std::string Font::FindFile(std::string_view fileStem) {
    namespace fs = std::filesystem;
    static constexpr const char* kExtensions[] = {".ttf", ".otf", ".ttc"};
    std::error_code ec;
    for (const std::string& folder : Folders())
        for (const char* ext : kExtensions) {
            fs::path p = fs::path(folder) / (std::string(fileStem) + ext);
            if (fs::is_regular_file(p, ec)) return p.string();
        }
    // Not in the usual places: any folder below them.
    for (const std::string& folder : Folders()) {
        // An error, such as a folder that does not exist, ends the walk of this folder only.
        for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            const fs::path& p = it->path();
            for (const char* ext : kExtensions)
                if (p.stem() == fileStem && p.extension() == ext) return p.string();
        }
        ec.clear();
    }
    return {};
}

Font::Font(std::unique_ptr<Impl> impl, int id, bool embolden) : impl_(std::move(impl)), id_(id), embolden_(embolden) {
    hb_font_extents_t extents{};
    // Kept at 1 or more because the layout divides by it.
    unitsPerEm_ = float(std::max(1u, hb_face_get_upem(impl_->hbFace)));
    if (hb_font_get_h_extents(impl_->hbFont, &extents)) {
        ascender_ = float(extents.ascender);
        descender_ = float(extents.descender);
        lineGap_ = float(extents.line_gap);
    } else {
        ascender_ = unitsPerEm_ * 0.8f;
        descender_ = -unitsPerEm_ * 0.2f;
    }
}

Font::~Font() = default;

// A bold request tries "<name>Bold", then the regular file with emboldening, then the same two
// steps for the default font. The recursion ends there, since a failing default name returns null
// instead of calling again.
Font* Font::Get(std::string_view name, bool bold) {
    Registry& r = Fonts();
    auto& table = bold ? r.bold : r.regular;
    if (auto it = table.find(name); it != table.end()) {
        if (it->second) return it->second.get();
        return name == kDefaultName ? nullptr : Get(kDefaultName, bold);
    }

    // The entry is made before the search, so each failing return below leaves a null behind and
    // later calls go straight to the fallback without touching the disk again.
    std::unique_ptr<Font>& slot = table[std::string(name)];
    bool embolden = false;
    std::string path;
    if (bold) path = FindFile(std::string(name) + "Bold");
    if (path.empty()) {
        path = FindFile(name);
        embolden = bold;
    }
    if (path.empty()) {
        if (!bold) {
            if (name == kDefaultName)
                Log::Error("text", "font " + std::string(name) + " not found (install fonts-nanum); texts are not drawn");
            else
                Log::Warning("text", "font " + std::string(name) + " not found; using " + std::string(kDefaultName));
        }
        return name == kDefaultName ? nullptr : Get(kDefaultName, bold);
    }

    if (!r.triedLibrary) {
        // Set before the attempt, so a failed start is not repeated; the library then stays null
        // and each load takes the error branch below.
        r.triedLibrary = true;
        if (FT_Init_FreeType(&r.library) != 0) {
            r.library = nullptr;
            Log::Error("text", "FreeType failed to initialise; texts are not drawn");
        }
    }
    FT_Library library = r.library;
    auto impl = std::make_unique<Impl>();
    if (!library || FT_New_Face(library, path.c_str(), 0, &impl->face) != 0) {
        impl->face = nullptr;
        Log::Error("text", "cannot read font file " + path);
        return name == kDefaultName ? nullptr : Get(kDefaultName, bold);
    }
    impl->blob = hb_blob_create_from_file(path.c_str());
    impl->hbFace = hb_face_create(impl->blob, 0);
    impl->hbFont = hb_font_create(impl->hbFace);  // scale: font units
    impl->buffer = hb_buffer_create();
    // The slot reference survives because std::map never moves its entries. The constructor is
    // private, which rules out make_unique.
    slot.reset(new Font(std::move(impl), r.nextId++, embolden));
    slot->path_ = path;
    Log::Info("text", "font " + std::string(name) + (bold ? " bold" : "") + " from " + path);
    return slot.get();
}

void Font::Shape(std::string_view utf8, std::vector<ShapedGlyph>& out) {
    if (utf8.empty()) return;
    hb_buffer_t* buffer = impl_->buffer;
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf8(buffer, utf8.data(), int(utf8.size()), 0, int(utf8.size()));
    hb_buffer_guess_segment_properties(buffer);
    // Must follow the guess, which also sets a direction and would otherwise choose right to left
    // for scripts such as Arabic.
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_shape(impl_->hbFont, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    // After shaping, codepoint holds a glyph index rather than a character. Glyphs are appended,
    // which lets the layout gather many pieces in one vector.
    for (unsigned i = 0; i < count; ++i)
        out.push_back({info[i].codepoint, info[i].cluster, pos[i].x_advance, pos[i].x_offset, pos[i].y_offset});
}

// The returned reference points into the atlas and dies when a later Add empties it, so copy the
// glyph to keep it.
const GlyphAtlas::Glyph& Font::Raster(uint32_t glyph, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    const uint64_t key = GlyphKey(id_, pixelSize, glyph);
    if (const GlyphAtlas::Glyph* found = atlas.Find(key)) return *found;

    FT_Face face = impl_->face;
    if (impl_->pixelSize != pixelSize) {
        // Each failure stores an empty glyph under the key, so it is found next time instead of
        // being tried again, until the atlas is emptied.
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) != 0) return atlas.Add(key, 0, 0, nullptr, 0, 0, 0);
        impl_->pixelSize = pixelSize;
    }
    // Light hinting snaps only vertically, so shaped advances (in font units) stay true.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_LIGHT) != 0) return atlas.Add(key, 0, 0, nullptr, 0, 0, 0);
    if (embolden_) FT_GlyphSlot_Embolden(face->glyph);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return atlas.Add(key, 0, 0, nullptr, 0, 0, 0);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int rows = int(bitmap.rows), width = int(bitmap.width);
    // A negative pitch means the buffer starts at the bottom row.
    const uint8_t* top = bitmap.pitch >= 0 ? bitmap.buffer : bitmap.buffer + std::ptrdiff_t(rows - 1) * -bitmap.pitch;
    // The pitch keeps its sign so that Add steps from the top row down: with 3 rows and a pitch of
    // -8, top is buffer + 16 and the next rows lie at +8 and +0.
    return atlas.Add(key, width, rows, top, bitmap.pitch, face->glyph->bitmap_left, face->glyph->bitmap_top);
}

}  // namespace engine
