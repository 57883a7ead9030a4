/*
 * Turns canvases and labels into one vertex and index list, split into commands by texture. Build
 * sets the surface scale, walks the canvases back to front, adds the labels and closes the last
 * command. Each element gets a Placement that maps its plane to surface pixels, and the Draw
 * methods pick a texture with UseTexture before they add quads or fans. Text layouts are cached
 * between builds, keyed by element for texts and by position in the list for labels, and are
 * redone when an input or the atlas generation changes.
 */
#include "engine/ui/UiGeometry.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteLibrary.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace engine {
namespace {

/// Texts not drawn for this many builds are forgotten.
constexpr uint64_t kTextCacheBuilds = 300;

// Colours may lie outside 0 to 1. The clamped alpha also decides whether an element is drawn at
// all.
glm::vec4 Visible(const glm::vec4& color) { return glm::clamp(color, glm::vec4(0), glm::vec4(1)); }

/// Screen pixels per layout unit, in steps of about 9 %, so a text that shrinks or grows slowly on
/// screen is laid out again only now and then.
float Quantised(float pixelsPerUnit) {
    // Zero, negative or non-finite scales have no usable logarithm, so they fall back to 1.
    if (!std::isfinite(pixelsPerUnit) || pixelsPerUnit <= 0) return 1;
    // Rounds to eighths of a power of two: 1.5 has log2 of about 0.585, times 8 is 4.68, rounded
    // to 5, giving 2^0.625, about 1.54.
    return std::exp2(std::round(std::log2(pixelsPerUnit) * 8) / 8);
}

/// The point where a ray from the centre of the square [-1, 1]² at `degrees` clockwise from up
/// leaves the square.
glm::vec2 OnSquare(float degrees) {
    const float a = degrees * std::numbers::pi_v<float> / 180;
    const glm::vec2 d(std::sin(a), std::cos(a));
    // Dividing by the larger component pushes the direction out to the edge: 45 degrees gives (1,
    // 1) and 90 gives (1, 0). Sine and cosine are never both zero, so the divisor is not zero.
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

}  // namespace

UiDrawCommand::Texture UiGeometry::ImageTexture(bool sprite) {
    return sprite ? UiDrawCommand::Texture::Sprite : UiDrawCommand::Texture::Glyphs;
}

glm::vec2 UiGeometry::WhiteUv() {
    const GlyphAtlas& atlas = GlyphAtlas::Shared();
    return {atlas.WhiteU(), atlas.WhiteV()};
}

// Relies on the enumerators running row by row from the upper left: UpperRight is 2 and gives (1,
// 1), Lower is 7 and gives (0.5, 0). Reordering the enum would break this. Values outside it are
// centred.
glm::vec2 UiGeometry::AlignmentFractions(Text::Alignment alignment) {
    const int i = int(alignment);
    if (i < 0 || i > 8) return {0.5f, 0.5f};
    return {float(i % 3) * 0.5f, 1 - float(i / 3) * 0.5f};
}

// Returns false when the canvas cannot project the point or the result is not finite; callers must
// then drop the shape and not use out.
bool UiGeometry::Placement::Map(const UiGeometry& g, glm::vec2 local, glm::vec2& out) const {
    const glm::vec3 world(toWorld * glm::vec4(local, 0, 1));
    if (!canvas) {
        out = glm::vec2(world) * g.surfaceScale_;
        return true;
    }
    glm::vec2 screen;
    if (!canvas->WorldToScreen(world, screen)) return false;
    out = screen * g.surfaceScale_;
    return std::isfinite(out.x) && std::isfinite(out.y);
}

// Maps a one-unit step along each axis and takes the longer result, so a stretched text is laid
// out for its larger scale. A plane scaled by 2 on a surface scaled by 1.5 gives 3.
float UiGeometry::Placement::PixelsPerUnit(const UiGeometry& g, glm::vec2 at) const {
    glm::vec2 o, x, y;
    if (!Map(g, at, o) || !Map(g, at + glm::vec2(1, 0), x) || !Map(g, at + glm::vec2(0, 1), y)) return 1;
    return std::max(glm::length(x - o), glm::length(y - o));
}

void UiGeometry::Build(glm::vec2 surface, UiDrawList& out) {
    list_ = &out;
    out.vertices.clear();
    out.indices.clear();
    // The commands are not cleared like the vertices: the counter restarts and the old slots are
    // overwritten, which keeps their strings' storage.
    commandCount_ = 0;
    ++build_;
    const glm::vec2 screen{float(Screen::Width()), float(Screen::Height())};
    // A 1920×1080 screen on a 3840×2160 surface gives a scale of (2, 2). Any size of zero or less
    // gives 1, which avoids a division by zero.
    surfaceScale_ = screen.x > 0 && screen.y > 0 && surface.x > 0 && surface.y > 0 ? surface / screen : glm::vec2(1);
    surface_ = screen * surfaceScale_;

    if (const EventSystem* events = EventSystem::Current()) {
        const std::span<Canvas* const> canvases = events->SortedCanvases();
        // The list is in hit-test order with the front canvas first, so it is walked backwards to
        // draw the front one last.
        for (size_t i = canvases.size(); i-- > 0;) DrawCanvas(*canvases[i]);
    }
    DrawLabels();

    CloseCommand();
    out.commands.resize(commandCount_);  // slots past the last keep nothing
    // Entries are keyed by element address and nothing removes them when an element is destroyed,
    // so age does it: a text last drawn in build 10 is dropped in build 311.
    std::erase_if(texts_, [this](const auto& e) { return build_ - e.second.lastBuild > kTextCacheBuilds; });
}

void UiGeometry::DrawCanvas(Canvas& canvas) {
    canvas.ApplyScreenPlacement();  // the screen may have changed size since the input phase
    const Transform* parent = canvas.transform().Parent();
    // Passes the parent's matrix and not the canvas's own, because DrawTree multiplies in the
    // local matrix of the object it is given.
    DrawTree(canvas.gameObject(), parent ? parent->LocalToWorldMatrix() : glm::mat4(1), canvas);
}

void UiGeometry::DrawTree(const GameObject& object, const glm::mat4& parentToWorld, const Canvas& canvas) {
    // An inactive object ends the whole branch, whereas a disabled component below skips only
    // itself and the children are still visited.
    if (!object.ActiveInHierarchy()) return;
    Placement at;
    // Only world-space canvases need the camera. For the others the null pointer tells Map that
    // the plane is already in screen units.
    at.canvas = canvas.renderMode == Canvas::RenderMode::WorldSpace ? &canvas : nullptr;
    at.toWorld = parentToWorld * object.transform.LocalMatrix();
    for (const auto& component : object.Components()) {
        if (!component->IsActiveAndEnabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(component.get())) DrawImage(*image, at);
        else if (const auto* text = dynamic_cast<const Text*>(component.get())) DrawText(*text, at);
    }
    for (const Transform* child : object.transform.Children()) DrawTree(child->gameObject(), at.toWorld, canvas);
}

void UiGeometry::DrawImage(const Image& image, const Placement& at) {
    const glm::vec4 color = Visible(image.color);
    if (color.a <= 0) return;
    UiRect rect = image.LocalRect();
    // A name without a generator is treated like no sprite, and the image is drawn as plain
    // colour.
    const bool sprite = !image.sprite.empty() && SpriteLibrary::Has(image.sprite);
    if (sprite && image.preserveAspect) {
        if (const auto pixels = SpriteLibrary::Get(image.sprite); pixels && pixels->width > 0 && pixels->height > 0) {
            const glm::vec2 size = rect.Size();
            const float aspect = float(pixels->width) / float(pixels->height);
            // Takes the largest size of the sprite's aspect that fits: a square sprite in a
            // 200×100 rectangle becomes 100×100, centred by the lines below.
            const glm::vec2 fitted = size.x > size.y * aspect ? glm::vec2(size.y * aspect, size.y) : glm::vec2(size.x, size.x / aspect);
            const glm::vec2 centre = rect.Center();
            rect = {centre - fitted * 0.5f, centre + fitted * 0.5f};
        }
    }

    // The shown part in fractions of the rectangle (0..1 both ways, which are also the uvs).
    glm::vec2 from(0), to(1);
    const float amount = image.type == Image::Type::Filled ? image.FillAmount() : 1;
    if (amount <= 0) return;
    // A full image falls through to the plain quad, so the fan only ever handles sweeps below 360
    // degrees.
    if (image.type == Image::Type::Filled && amount < 1) {
        const int axis = image.fillMethod == Image::FillMethod::Horizontal ? 0 : 1;
        if (image.fillMethod == Image::FillMethod::Radial360) {
            UseTexture(ImageTexture(sprite), image.sprite);
            // A fan from the centre through the corners the sweep passes.
            glm::vec2 p[8], uv[8];
            // Eight slots suffice: the centre, the start, the end and at most four corners, as a
            // sweep under 360 degrees passes no more than that.
            size_t n = 0;
            // The double modulo brings negative origins into 0 to 3, so -1 becomes 3 and starts at
            // 270 degrees.
            const float start = float(((image.fillOrigin % 4) + 4) % 4) * 90;
            const float end = start + amount * 360;
            auto add = [&](glm::vec2 square) {
                uv[n] = (square + glm::vec2(1)) * 0.5f;
                const bool mapped = at.Map(*this, glm::mix(rect.min, rect.max, uv[n]), p[n]);
                ++n;
                return mapped;
            };
            bool ok = add(glm::vec2(0)) && add(OnSquare(start));
            // Corners lie at 45, 135 and so on. The loop runs past 360 because a sweep starting at
            // 270 can end just short of 630. With origin 1 and half filled, the sweep goes from 90
            // to 270, adds corners 135 and 225, and yields five points or three triangles.
            for (float corner = 45; corner < 720 && ok; corner += 90)
                if (corner > start && corner < end) ok = add(OnSquare(corner));
            if (!ok || !add(OnSquare(end))) return;
            // The uvs served as positions until here, so they may be replaced only after mapping.
            // With one uv at all points, the shape samples a single spot of full coverage.
            if (!sprite) std::fill(uv, uv + n, WhiteUv());
            AddFan(p, uv, n, color);
            return;
        }
        // Cuts the rectangle and the uvs together, so the picture is cropped and not squeezed. A
        // quarter-filled horizontal image with origin 1 shows x from 0.75 to 1.
        if (image.fillOrigin == 1) from[axis] = 1 - amount;
        else to[axis] = amount;
    }

    UseTexture(ImageTexture(sprite), image.sprite);
    glm::vec2 uv[4] = {from, {to.x, from.y}, to, {from.x, to.y}};
    glm::vec2 p[4];
    for (int i = 0; i < 4; ++i)
        if (!at.Map(*this, glm::mix(rect.min, rect.max, uv[i]), p[i])) return;
    if (!sprite) std::fill(std::begin(uv), std::end(uv), WhiteUv());
    AddQuad(p, uv, color);
}

void UiGeometry::DrawText(const Text& text, const Placement& at) {
    if (Visible(text.color).a <= 0 || text.text.empty()) return;
    const UiRect rect = text.LocalRect();
    const float pixelsPerUnit = Quantised(at.PixelsPerUnit(*this, rect.Center()));
    const uint64_t generation = GlyphAtlas::Shared().Generation();
    // Creates the entry on first sight; its default colour has a negative alpha, which fails the
    // sameColor test and forces the first layout.
    TextEntry& e = texts_[&text];
    e.lastBuild = build_;
    // A fade changes only the alpha: the glyphs stay and their alphas scale (tag colours carry the
    // element's alpha as a factor, so they scale alike).
    const bool sameColor = glm::vec3(e.color) == glm::vec3(text.color) && e.color.a > 0;
    if (e.generation != generation || e.text != text.text || !sameColor || e.font != text.font ||
        e.fontSize != text.fontSize || e.richText != text.richText || e.alignment != text.alignment ||
        e.rect.min != rect.min || e.rect.max != rect.max || e.pixelsPerUnit != pixelsPerUnit) {
        e.text = text.text;
        e.color = text.color;
        e.font = text.font;
        e.fontSize = text.fontSize;
        e.richText = text.richText;
        e.alignment = text.alignment;
        e.rect = rect;
        e.pixelsPerUnit = pixelsPerUnit;
        spans_.clear();
        for (const TextRun& run : text.Runs())
            spans_.push_back({run.text, run.color, run.bold, run.italic, run.size > 0 ? run.size : text.fontSize});
        layout_.Layout(spans_, {rect.min, rect.max, AlignmentFractions(text.alignment)}, pixelsPerUnit, e.quads, text.font);
        // Read again after Layout: if that advanced the generation, keeping the earlier value
        // would make this entry look stale in the next build.
        e.generation = GlyphAtlas::Shared().Generation();
        // Starts with inverted bounds so the first glyph sets both ends. A text without glyphs
        // keeps them inverted, which is why the fit below is skipped for empty quads.
        e.inkMin = glm::vec2(std::numeric_limits<float>::max());
        e.inkMax = glm::vec2(std::numeric_limits<float>::lowest());
        for (const GlyphQuad& q : e.quads) e.inkMin = glm::min(e.inkMin, q.min), e.inkMax = glm::max(e.inkMax, q.max);
    }
    const Fit fit = at.canvas || e.quads.empty() ? Fit{} : FitToSurface(e.inkMin, e.inkMax, at);
    // The ratio to the alpha used at layout: laid out at 0.5 and now at 0.25, the glyphs are drawn
    // at half their alpha. sameColor guarantees that the divisor is positive.
    DrawGlyphs(e.quads, at, text.color.a / e.color.a, &fit);
}

// Maps all four ink corners, since a rotated text's extremes can come from any of them. The
// default Fit changes nothing and is returned whenever no adjustment applies.
UiGeometry::Fit UiGeometry::FitToSurface(glm::vec2 inkMin, glm::vec2 inkMax, const Placement& at) const {
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const glm::vec2 corner : {inkMin, glm::vec2(inkMax.x, inkMin.y), inkMax, glm::vec2(inkMin.x, inkMax.y)}) {
        glm::vec2 p;
        if (!at.Map(*this, corner, p)) return {};
        lo = glm::min(lo, p), hi = glm::max(hi, p);
    }
    // Only a text drawn larger than its own size: one at its size may stand or slide off screen.
    const glm::vec2 extent = hi - lo, own = (inkMax - inkMin) * Canvas::ScreenScaleFactor() * surfaceScale_;
    // The 1 % margin absorbs rounding. Written as a negation, the test also returns for NaN
    // extents.
    if (!(extent.x > own.x * 1.01f || extent.y > own.y * 1.01f)) return {};
    Fit fit;
    if (extent.x > surface_.x) fit.scale = surface_.x / extent.x;
    if (extent.y > surface_.y) fit.scale = std::min(fit.scale, surface_.y / extent.y);
    if (!(fit.scale > 0)) return {};
    // Shrunk about its middle, then moved fully onto the surface.
    fit.centre = (lo + hi) * 0.5f;
    const glm::vec2 from = fit.centre - extent * 0.5f * fit.scale, to = fit.centre + extent * 0.5f * fit.scale;
    // Per axis at most one term matters, as the shrunk text is no wider or taller than the
    // surface. Ink from x 200 to 2200 on a 1000-pixel surface gets scale 0.5, spans 700 to 1700
    // about its middle, and is moved by -700 to fill 0 to 1000.
    fit.offset = glm::max(-from, glm::vec2(0)) - glm::max(to - surface_, glm::vec2(0));
    return fit;
}

void UiGeometry::DrawLabels() {
    const std::span<const GuiLabel> labels = Gui::Labels();
    // Entries match labels by index and the vector only grows, so a label that changes its place
    // in the list is laid out again, while spare entries keep their storage.
    if (labels_.size() < labels.size()) labels_.resize(labels.size());
    // Labels measure from the upper-left corner in Screen units.
    const float height = float(Screen::Height());
    const Placement at;  // the identity: Screen units
    const float pixelsPerUnit = Quantised(std::max(surfaceScale_.x, surfaceScale_.y));
    const uint64_t generation = GlyphAtlas::Shared().Generation();
    for (size_t i = 0; i < labels.size(); ++i) {
        const GuiLabel& label = labels[i];
        LabelEntry& e = labels_[i];
        const GuiRect& r = label.rect;
        // The whole colour is compared here, alpha included, so a fading label is laid out again,
        // unlike a Text.
        if (e.generation != generation || e.text != label.text || e.rect.x != r.x || e.rect.y != r.y ||
            e.rect.width != r.width || e.rect.height != r.height || e.style.alignment != label.style.alignment ||
            e.style.fontSize != label.style.fontSize || e.style.textColor != label.style.textColor ||
            e.pixelsPerUnit != pixelsPerUnit) {
            e.text = label.text;
            e.rect = r;
            e.style = label.style;
            e.pixelsPerUnit = pixelsPerUnit;
            RichText::Parse(label.text, label.style.textColor, labelRuns_);
            spans_.clear();
            for (const TextRun& run : labelRuns_)
                spans_.push_back({run.text, run.color, run.bold, run.italic, run.size > 0 ? run.size : float(label.style.fontSize)});
            // Flips y from downward to upward: with a height of 1080, a label at y 20 and 40 high
            // takes the box from 1020 to 1060.
            const TextBox box{{r.x, height - r.y - r.height}, {r.x + r.width, height - r.y}, AlignmentFractions(label.style.alignment)};
            layout_.Layout(spans_, box, pixelsPerUnit, e.quads, Font::kDefaultName);
            e.generation = GlyphAtlas::Shared().Generation();
        }
        DrawGlyphs(e.quads, at);
    }
}

void UiGeometry::DrawGlyphs(const std::vector<GlyphQuad>& quads, const Placement& at, float alphaScale, const Fit* fit) {
    if (quads.empty()) return;
    UseTexture(UiDrawCommand::Texture::Glyphs);
    const GlyphAtlas& atlas = GlyphAtlas::Shared();
    const glm::vec2 texel(1.0f / float(atlas.Width()), 1.0f / float(atlas.Height()));
    for (const GlyphQuad& q : quads) {
        const glm::vec2 uvMin = glm::vec2(q.atlasX, q.atlasY) * texel;
        const glm::vec2 uvMax = glm::vec2(q.atlasX + q.atlasWidth, q.atlasY + q.atlasHeight) * texel;
        const glm::vec2 uv[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
        // Shifts the lower and upper edges sideways by their distance from the baseline, which
        // itself stays put. A slant of 0.2 with the baseline at 10 moves an edge at 5 by -1 and
        // one at 30 by +4.
        const float lowLean = q.slant * (q.min.y - q.baseline), highLean = q.slant * (q.max.y - q.baseline);
        const glm::vec2 corners[4] = {{q.min.x + lowLean, q.min.y}, {q.max.x + lowLean, q.min.y},
                                      {q.max.x + highLean, q.max.y}, {q.min.x + highLean, q.max.y}};
        glm::vec2 p[4];
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i) ok = at.Map(*this, corners[i], p[i]);
        // The fit works in surface pixels, so it has to come after Map.
        if (fit && (fit->scale != 1 || fit->offset != glm::vec2(0)))
            for (glm::vec2& point : p) point = fit->centre + (point - fit->centre) * fit->scale + fit->offset;
        // A glyph with a corner that cannot be mapped is left out alone; the rest of the text is
        // still drawn.
        if (ok) AddQuad(p, uv, Visible(glm::vec4(glm::vec3(q.color), q.color.a * alphaScale)));
    }
}

void UiGeometry::UseTexture(UiDrawCommand::Texture texture, std::string_view sprite) {
    // Drops the name for other textures, so plain images with an unregistered sprite name still
    // share a command with text.
    if (texture != UiDrawCommand::Texture::Sprite) sprite = {};
    auto& commands = list_->commands;
    if (commandCount_ > 0) {
        const UiDrawCommand& last = commands[commandCount_ - 1];
        if (last.texture == texture && last.sprite == sprite) return;
        CloseCommand();
    }
    // Command slots are reused frame to frame, so sprite names keep their storage.
    if (commandCount_ == commands.size()) commands.emplace_back();
    UiDrawCommand& c = commands[commandCount_++];
    c.texture = texture;
    c.sprite.assign(sprite);
    // Marks where this command's indices begin; the count stays 0 until CloseCommand. Indices must
    // therefore be added after UseTexture, or they would belong to the previous command.
    c.firstIndex = uint32_t(list_->indices.size());
    c.indexCount = 0;
}

void UiGeometry::CloseCommand() {
    if (commandCount_ == 0) return;
    UiDrawCommand& c = list_->commands[commandCount_ - 1];
    // Takes what was added since the command began: a start at 12 with 30 indices now gives 18.
    // Running it twice without new indices changes nothing.
    c.indexCount = uint32_t(list_->indices.size()) - c.firstIndex;
}

// Corners must go round the outline, as the two triangles share the diagonal from 0 to 2. With 8
// vertices already present the indices are 8, 9, 10 and 8, 10, 11.
void UiGeometry::AddQuad(const glm::vec2 (&p)[4], const glm::vec2 (&uv)[4], const glm::vec4& color) {
    const uint32_t base = uint32_t(list_->vertices.size());
    for (int i = 0; i < 4; ++i) list_->vertices.push_back({p[i], uv[i], color});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list_->indices.push_back(base + i);
}

// Point 0 is the hub of every triangle and the others follow in sweep order. A count of 5 gives
// three triangles; fewer than 3 points give none.
void UiGeometry::AddFan(const glm::vec2* p, const glm::vec2* uv, size_t count, const glm::vec4& color) {
    const uint32_t base = uint32_t(list_->vertices.size());
    for (size_t i = 0; i < count; ++i) list_->vertices.push_back({p[i], uv[i], color});
    for (uint32_t i = 1; i + 1 < count; ++i) {
        list_->indices.push_back(base);
        list_->indices.push_back(base + i);
        list_->indices.push_back(base + i + 1);
    }
}

}  // namespace engine
