#pragma once
// Builds the interface of a frame as triangles (a UiDrawList) from the running engine's canvases
// and immediate-mode labels. CPU only: the renderer uploads the list and the glyph atlas and draws.
//
// Order, back to front: world-space canvases, then screen-space ones (lower sortingOrder first,
// the earlier enabled first among equals: the reverse of the hit test), each in hierarchy order
// (a parent below its children, earlier siblings below later ones); the immediate-mode labels last.
// Elements are placed with the transforms the event system hit-tests, so drawing and input agree;
// world-space canvases go through Canvas::WorldToScreen (the main camera's WorldToScreenPoint).
//
// Images: colour, sprite (SpriteLibrary name; without one, plain colour drawn with the glyph
// atlas's full-coverage block, so plain quads and text share commands), Filled with Horizontal
// (fillOrigin 0 left, 1 right), Vertical (0 bottom, 1 top) or Radial360 (clockwise from
// fillOrigin 0 top, 1 right, 2 bottom, 3 left; angles measured on the rectangle as on a square).
// Texts: laid out by engine/text into the shared GlyphAtlas (Texture::Glyphs; uvs into
// GlyphAtlas::Shared()), laid out again only when their text, style, colour (not a fade of its
// alpha), rectangle or screen scale change. A screen-space text drawn larger than its own size (a
// caption popping in from five times its size) stays on the screen: shrunk to fit it if it is wider
// or taller, and moved onto it.
// Triangles may wind either way: the renderer draws them without culling.
//
// Steady frames allocate nothing: pass the same list every frame (Build reuses its storage).

#include "engine/text/TextLayout.h"
#include "engine/ui/Gui.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Canvas;
class GameObject;
class Image;

class UiGeometry {
public:
    /// Replaces `out`'s contents with this frame's interface. `surface` is the size in pixels of
    /// what the renderer draws into; positions are scaled to it from Screen units, so a high-DPI
    /// surface gets sharper text and the same layout.
    void Build(glm::vec2 surface, UiDrawList& out);

    /// Where text alignments put their lines in TextBox terms.
    static glm::vec2 AlignmentFractions(Text::Alignment alignment);

private:
    /// Maps a point of an element's plane to surface pixels.
    struct Placement {
        const Canvas* canvas = nullptr;  // null: the plane is already screen units
        glm::mat4 toWorld{1};
        bool Map(const UiGeometry& g, glm::vec2 local, glm::vec2& out) const;
        float PixelsPerUnit(const UiGeometry& g, glm::vec2 at) const;
    };
    struct TextEntry {
        std::string text, font;
        glm::vec4 color{-1};
        float fontSize = 0, pixelsPerUnit = 0;
        bool richText = false;
        Text::Alignment alignment = Text::Alignment::Center;
        UiRect rect;
        uint64_t generation = 0, lastBuild = 0;
        std::vector<GlyphQuad> quads;
        glm::vec2 inkMin{0}, inkMax{0};  // the glyphs' bounds in the element's plane
    };
    struct LabelEntry {
        std::string text;
        GuiRect rect;
        GuiStyle style;
        float pixelsPerUnit = 0;
        uint64_t generation = 0;
        std::vector<GlyphQuad> quads;
    };

    void DrawCanvas(Canvas& canvas);
    void DrawTree(const GameObject& object, const glm::mat4& parentToWorld, const Canvas& canvas);
    void DrawImage(const Image& image, const Placement& at);
    void DrawText(const Text& text, const Placement& at);
    void DrawLabels();
    /// Surface points after mapping become centre + (p - centre) * scale + offset (a text shrunk to fit).
    struct Fit {
        float scale = 1;
        glm::vec2 centre{0}, offset{0};
    };
    void DrawGlyphs(const std::vector<GlyphQuad>& quads, const Placement& at, float alphaScale = 1, const Fit* fit = nullptr);
    /// How a screen-space text with glyphs in `inkMin`..`inkMax` is kept on the surface.
    Fit FitToSurface(glm::vec2 inkMin, glm::vec2 inkMax, const Placement& at) const;

    /// What an image draws with: its sprite, or the glyph atlas's white block.
    static UiDrawCommand::Texture ImageTexture(bool sprite);
    static glm::vec2 WhiteUv();
    void UseTexture(UiDrawCommand::Texture texture, std::string_view sprite = {});
    void AddQuad(const glm::vec2 (&p)[4], const glm::vec2 (&uv)[4], const glm::vec4& color);
    void AddFan(const glm::vec2* p, const glm::vec2* uv, size_t count, const glm::vec4& color);
    void CloseCommand();

    UiDrawList* list_ = nullptr;
    size_t commandCount_ = 0;
    glm::vec2 surfaceScale_{1};
    glm::vec2 surface_{0};
    uint64_t build_ = 0;
    TextLayout layout_;
    std::vector<TextSpan> spans_;
    std::vector<TextRun> labelRuns_;
    std::unordered_map<const Text*, TextEntry> texts_;
    std::vector<LabelEntry> labels_;
};

}  // namespace engine
