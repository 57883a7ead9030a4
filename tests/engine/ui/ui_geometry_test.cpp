// The interface as triangles, built from a real engine's canvases with the real Nanum font.

#include "UiFixture.h"

#include "engine/camera/Camera.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"

#include <glm/common.hpp>

#include <cmath>
#include <string>

using namespace engine;

namespace {

// An axis-aligned box grown point by point. It starts inverted, min at 1e9 and max at -1e9, so the
// first Add sets both corners to that point. A box that got no points stays inverted, with a width
// of about -2e9.
struct Box {
    glm::vec2 min{1e9f}, max{-1e9f};
    void Add(glm::vec2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

// Tests place elements under the fixture's canvas, change components or the screen, call Build and
// then read `list`. Positions in it are surface pixels with y upwards from the lower left corner,
// so layout point (0, 0) lands at (640, 360) on a 1280 x 720 screen.
class UiGeometryTest : public UiFixture {
protected:
    // Builds into the shared `list` and returns it. The next Build replaces its contents, so
    // values to be compared across builds have to be copied out first. A zero surface stands for
    // the current screen size; another size makes the output pixels differ from the screen's.
    const UiDrawList& Build(glm::vec2 surface = {0, 0}) {
        if (surface == glm::vec2(0)) surface = {float(engine::Screen::Width()), float(engine::Screen::Height())};
        geometry.Build(surface, list);
        return list;
    }
    /// Triangles of one command: their summed area and the box of their vertices.
    double Area(const UiDrawCommand& c) const {
        // Indices point straight into `list.vertices`, with no offset per command. Each triangle
        // adds half the absolute cross product of two edges, so winding does not matter, but
        // triangles that overlapped would be counted twice.
        double area = 0;
        for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; i += 3) {
            const glm::vec2 a = list.vertices[list.indices[i]].position, b = list.vertices[list.indices[i + 1]].position,
                            d = list.vertices[list.indices[i + 2]].position;
            area += std::abs(double((b - a).x) * (d - a).y - double((b - a).y) * (d - a).x) / 2;
        }
        return area;
    }
    Box BoxOf(const UiDrawCommand& c) const {
        Box box;
        for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) box.Add(list.vertices[list.indices[i]].position);
        return box;
    }
    // Does the work of the fixture's Element with a Text in place of the Image, so the glyphs are
    // the only geometry the label adds. A null parent means the fixture's canvas.
    Text* Label(GameObject* parent, glm::vec2 position, glm::vec2 size, const std::string& value, float fontSize = 30) {
        GameObject* o = GameObject::Create("Label", parent ? parent : canvasObject);
        o->transform.SetLocalPosition({position, 0});
        o->AddComponent<RectTransform>()->sizeDelta = size;
        Text* t = o->AddComponent<Text>();
        t->text = value;
        t->fontSize = fontSize;
        return t;
    }

    UiGeometry geometry;
    UiDrawList list;
};

}  // namespace

TEST_F(UiGeometryTest, FilledImagesCoverTheirShareOfTheRectangleFromTheOriginSide) {
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        glm::vec2 shownMin, shownMax;  // the covered box, as fractions of the rectangle
        double area;                   // as a fraction of the rectangle
    };
    // The sweep is measured in the rectangle stretched to a unit square, not in screen degrees. At
    // 0.125 from the top it ends exactly at the upper right corner: the triangle (740, 310), (740,
    // 370), (840, 370) has area 3000, which is 0.125 of 200 x 120. A true 45 degree ray would
    // cover just 1800. Its box is still the whole upper right quarter.
    const Case cases[] = {
        {Image::FillMethod::Radial360, 0, 0.25f, {0.5f, 0.5f}, {1, 1}, 0.25},  // from the top, clockwise
        {Image::FillMethod::Radial360, 1, 0.25f, {0.5f, 0}, {1, 0.5f}, 0.25},  // from the right
        {Image::FillMethod::Radial360, 0, 0.5f, {0.5f, 0}, {1, 1}, 0.5},
        {Image::FillMethod::Radial360, 2, 0.75f, {0, 0}, {1, 1}, 0.75},
        {Image::FillMethod::Radial360, 0, 0.125f, {0.5f, 0.5f}, {1, 1}, 0.125},
        {Image::FillMethod::Horizontal, 0, 0.5f, {0, 0}, {0.5f, 1}, 0.5},
        {Image::FillMethod::Horizontal, 1, 0.5f, {0.5f, 0}, {1, 1}, 0.5},
        {Image::FillMethod::Vertical, 0, 0.3f, {0, 0}, {1, 0.3f}, 0.3},
        {Image::FillMethod::Vertical, 1, 0.3f, {0, 0.7f}, {1, 1}, 0.3},
    };
    // The uv checks below need a sprite with a texture of its own, where uvs run from 0 to 1 over
    // the rectangle. An image without a sprite samples the glyph atlas's white block, and its uvs
    // would not follow the positions.
    SpriteLibrary::AddGenerator("test-reload-ring", [] {
        Sprite s;
        s.width = s.height = 1;
        s.rgba.assign(4, 255);
        return s;
    });
    Image* image = Element("Timer", nullptr, {100, -50}, {200, 120})->GetComponent<Image>();
    image->type = Image::Type::Filled;
    image->sprite = "test-reload-ring";
    // The lower left corner in pixels at 1280 x 720: screen centre plus the element's position
    // minus half its size, which gives (640, 250). The expected boxes are fractions of `size`
    // added to this.
    const glm::vec2 lower(640 + 100 - 100, 360 - 50 - 60), size(200, 120);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.method)) + " origin " + std::to_string(c.origin) + " at " + std::to_string(c.amount));
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->SetFillAmount(c.amount);
        Build();
        ASSERT_EQ(list.commands.size(), 1u);
        // Box and area are both needed: the box shows which side the fill starts from, the area
        // that the shape inside the box is right. A quarter and an eighth from the top share one
        // box and differ only in area.
        EXPECT_NEAR(Area(list.commands[0]) / (200.0 * 120.0), c.area, 1e-4);
        const Box box = BoxOf(list.commands[0]);
        EXPECT_NEAR(box.min.x, lower.x + size.x * c.shownMin.x, 1e-3f);
        EXPECT_NEAR(box.min.y, lower.y + size.y * c.shownMin.y, 1e-3f);
        EXPECT_NEAR(box.max.x, lower.x + size.x * c.shownMax.x, 1e-3f);
        EXPECT_NEAR(box.max.y, lower.y + size.y * c.shownMax.y, 1e-3f);
        // The uvs follow the positions: a sprite shows the same part of itself.
        for (const UiVertex& v : list.vertices) {
            EXPECT_NEAR(v.uv.x, (v.position.x - lower.x) / size.x, 1e-4f);
            EXPECT_NEAR(v.uv.y, (v.position.y - lower.y) / size.y, 1e-4f);
        }
    }
    // An empty fill emits no triangles at all, not degenerate ones.
    image->SetFillAmount(0);
    Build();
    EXPECT_TRUE(list.indices.empty());
}

TEST_F(UiGeometryTest, TextsLandInsideTheirRectangleForEveryAlignment) {
    Text* text = Label(nullptr, {-300, 200}, {400, 120}, "");
    // The label's rectangle in screen pixels: x from 140 to 540, y from 500 to 620.
    const Box rect{{640 - 300 - 200, 360 + 200 - 60}, {640 - 300 + 200, 360 + 200 + 60}};
    for (const char* value : {"Stage 1-3 CLEAR", "스테이지 클리어"})
        for (int a = 0; a < 9; ++a) {
            SCOPED_TRACE(std::string(value) + " alignment " + std::to_string(a));
            text->text = value;
            // Relies on the nine alignments being numbered 0 to 8 without gaps.
            text->alignment = Text::Alignment(a);
            Build();
            ASSERT_EQ(list.commands.size(), 1u);
            ASSERT_EQ(list.commands[0].texture, UiDrawCommand::Texture::Glyphs);
            const Box box = BoxOf(list.commands[0]);
            EXPECT_GE(box.min.x, rect.min.x - 1);
            EXPECT_LE(box.max.x, rect.max.x + 1);
            EXPECT_GE(box.min.y, rect.min.y - 1);
            EXPECT_LE(box.max.y, rect.max.y + 1);
            // On the side the alignment names: left/centre/right, top/middle/bottom.
            const glm::vec2 side = UiGeometry::AlignmentFractions(text->alignment);
            const glm::vec2 spare = (rect.max - rect.min) - (box.max - box.min);
            EXPECT_NEAR(box.min.x - rect.min.x, spare.x * side.x, 6);  // glyphs' side bearings
            EXPECT_NEAR(box.min.y - rect.min.y, spare.y * side.y, 12);
        }
}

TEST_F(UiGeometryTest, ColourTagsColourTheirGlyphsAndSizeTagsEnlargeThem) {
    Text* text = Label(nullptr, {0, 0}, {600, 200}, "H<color=#FF0000>H</color><size=60>H</size>");
    text->color = {1, 1, 1, 0.5f};
    Build();
    // Three glyphs of four vertices each. The tags themselves must leave no vertices, since the
    // code below finds glyph i at vertices 4i to 4i + 3.
    ASSERT_EQ(list.vertices.size(), 12u);
    auto quad = [&](int i) {
        Box b;
        for (int v = 0; v < 4; ++v) b.Add(list.vertices[size_t(i * 4 + v)].position);
        return b;
    };
    EXPECT_EQ(list.vertices[0].color, glm::vec4(1, 1, 1, 0.5f));
    EXPECT_EQ(list.vertices[4].color, glm::vec4(1, 0, 0, 0.5f));  // the tag's colour, the element's alpha
    EXPECT_EQ(list.vertices[8].color, glm::vec4(1, 1, 1, 0.5f));
    // The label's own size is 30 and the tag asks for 60, hence the ratio of 2. The slack allows
    // for glyph boxes that do not scale exactly with the font size.
    const float small = quad(0).max.y - quad(0).min.y, big = quad(2).max.y - quad(2).min.y;
    EXPECT_NEAR(big / small, 2, 0.15);
    EXPECT_GT(quad(1).min.x, quad(0).max.x);
    EXPECT_GT(quad(2).min.x, quad(1).max.x);

    // A fade scales every glyph's alpha; a new colour recolours the untagged glyphs only.
    text->color.a = 0.25f;
    Build();
    EXPECT_EQ(list.vertices[0].color, glm::vec4(1, 1, 1, 0.25f));
    EXPECT_EQ(list.vertices[4].color, glm::vec4(1, 0, 0, 0.25f));
    text->color = {0, 0, 1, 1};
    Build();
    EXPECT_EQ(list.vertices[0].color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(list.vertices[4].color, glm::vec4(1, 0, 0, 1));

    // The glyphs' uvs point at coverage in the atlas.
    const GlyphAtlas& atlas = GlyphAtlas::Shared();
    // Vertices 8 and 10 are opposite corners of the third glyph, so the mean of their uvs is the
    // middle of its quad. Multiplied by the atlas size it names a texel, which is looked up in
    // rows of one byte per texel.
    const glm::vec2 centre = (list.vertices[8].uv + list.vertices[10].uv) * 0.5f;
    const int x = int(centre.x * float(atlas.Width())), y = int(centre.y * float(atlas.Height()));
    EXPECT_GT(atlas.Pixels()[size_t(y) * size_t(atlas.Width()) + size_t(x)], 128);  // the middle of the H's bar
}

TEST_F(UiGeometryTest, TheHudKeepsItsReferenceLayoutWhenTheScreenChanges) {
    GameObject* heart = Element("Heart", nullptr, {-560, 300}, {80, 60});
    GameObject* strip = Element("Strip", nullptr, {0, -340}, {-100, 40});
    // With the anchors at both sides of the screen, sizeDelta is added to the distance between
    // them, so -100 means 100 units narrower than the screen. The height is not stretched, and 40
    // is taken as it stands.
    auto* rect = strip->GetComponent<RectTransform>();
    rect->anchorMin = {0, 0.5f};  // stretched across the screen, 50 units short at each end
    rect->anchorMax = {1, 0.5f};
    struct Case {
        int width, height;
        glm::vec2 surface;
    };
    // In the last case the surface has twice the screen's pixels each way. Layout and pointer
    // still work in screen pixels and only the drawn positions double, which is why the checks
    // multiply or divide by toSurface.
    for (const Case& c : {Case{1280, 720, {1280, 720}}, Case{1920, 1080, {1920, 1080}}, Case{1280, 1024, {1280, 1024}},
                          Case{2400, 1080, {2400, 1080}}, Case{1280, 720, {2560, 1440}}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " on " + std::to_string(int(c.surface.x)));
        engine::Screen::SetResolution(c.width, c.height);
        Frame();
        Build(c.surface);
        ASSERT_EQ(list.commands.size(), 1u);
        // Vertices come in the order the elements were created: the heart has 0 to 3, the strip 4
        // to 7.
        ASSERT_EQ(list.vertices.size(), 8u);
        const float s = Canvas::ScreenScaleFactor();
        const glm::vec2 toSurface = c.surface / glm::vec2(float(c.width), float(c.height));
        Box drawn;
        for (int v = 0; v < 4; ++v) drawn.Add(list.vertices[size_t(v)].position);
        // At 1920 x 1080 the scale is 1.5, so the heart's centre is (960 - 840, 540 + 450) = (120,
        // 990). Its left edge is then at 120 - 60 = 60 and its top at 990 + 45 = 1035.
        const glm::vec2 centre = glm::vec2(c.width, c.height) * 0.5f + glm::vec2(-560, 300) * s;
        EXPECT_NEAR(drawn.min.x, (centre.x - 40 * s) * toSurface.x, 1e-2f);
        EXPECT_NEAR(drawn.max.y, (centre.y + 30 * s) * toSurface.y, 1e-2f);
        // The pointer finds the element where it is drawn.
        const glm::vec2 drawnCentre = (drawn.min + drawn.max) * 0.5f / toSurface;
        EXPECT_EQ(EventSystem::Get().Raycast(drawnCentre), heart);
        Box stretched;
        for (int v = 4; v < 8; ++v) stretched.Add(list.vertices[size_t(v)].position / toSurface);
        EXPECT_NEAR(stretched.min.x, 50 * s, 1e-2f);
        EXPECT_NEAR(stretched.max.x, float(c.width) - 50 * s, 1e-2f);
        // The strip's centre is 340 units below the middle and half its height is 20, so its lower
        // edge is 360 units down: pixel 0 at 1920 x 1080.
        EXPECT_NEAR(stretched.min.y, float(c.height) * 0.5f - 360 * s, 1e-2f);
    }
}

TEST_F(UiGeometryTest, AnchoredElementsKeepTheirDistanceToTheirCornerOrEdgeOfTheSafeAreaOnEveryScreen) {
    // Placed in the 1280 x 720 reference layout, 20 units in from their corner or edge.
    struct Anchored {
        const char* name;
        glm::vec2 anchor, position, size;
    };
    const Anchored anchored[] = {
        {"UpperLeft", {0, 1}, {-590, 330}, {60, 20}},   {"LowerRight", {1, 0}, {590, -330}, {60, 20}},
        {"Right", {1, 0.5f}, {590, 40}, {60, 100}},     {"Bottom", {0.5f, 0}, {-100, -330}, {200, 20}},
        {"UpperRight", {1, 1}, {570, 320}, {100, 40}},
    };
    std::vector<GameObject*> elements;
    for (const Anchored& a : anchored) {
        elements.push_back(Element(a.name, nullptr, a.position, a.size));
        auto* rect = elements.back()->GetComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = a.anchor;
    }
    // A bar stretched across the screen, kept 160 units above its bottom edge, with a button kept 30
    // units in from the bar's right end.
    GameObject* bar = Element("Bar", nullptr, {0, -200}, {-40, 40});
    // In the reference layout the bar is 1240 wide and ends at 620. The button's position counts
    // from the bar's centre, so its right edge is at 580 + 10 = 590, 30 units short of that end.
    auto* barRect = bar->GetComponent<RectTransform>();
    barRect->anchorMin = {0, 0}, barRect->anchorMax = {1, 0};
    GameObject* button = Element("Button", bar, {580, 0}, {20, 20});
    auto* buttonRect = button->GetComponent<RectTransform>();
    buttonRect->anchorMin = buttonRect->anchorMax = {1, 0.5f};

    struct Case {
        int width, height;
        float left, bottom, right, top;  // the safe area's insets in pixels
    };
    // The last case repeats the first, so a layout that kept anything from the resolutions or
    // insets in between would fail there.
    for (const Case& c : {Case{1280, 720, 0, 0, 0, 0}, Case{800, 600, 0, 0, 0, 0}, Case{1680, 720, 0, 0, 0, 0},
                          Case{1280, 400, 0, 0, 0, 0}, Case{2400, 1080, 90, 30, 0, 0}, Case{1024, 768, 0, 0, 40, 24},
                          Case{1280, 720, 0, 0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " inset " + std::to_string(int(c.left)));
        engine::Screen::SetResolution(c.width, c.height);
        engine::Screen::SetSafeInsets(c.left, c.bottom, c.right, c.top);
        Frame();
        Build();
        const float s = float(std::min(c.width, c.height)) / 720;
        EXPECT_FLOAT_EQ(Canvas::ScreenScaleFactor(), s) << "scaled by the shorter side";
        const Box safe{{c.left, c.bottom}, {float(c.width) - c.right, float(c.height) - c.top}};
        // Five anchored elements, the bar and its button, four vertices each. The slices below
        // depend on this order, with a parent drawn before its child.
        ASSERT_EQ(list.vertices.size(), 4 * (std::size(anchored) + 2));
        for (size_t i = 0; i < std::size(anchored); ++i) {
            const Anchored& a = anchored[i];
            SCOPED_TRACE(a.name);
            Box drawn;
            for (size_t v = 4 * i; v < 4 * i + 4; ++v) drawn.Add(list.vertices[v].position);
            EXPECT_NEAR(drawn.max.x - drawn.min.x, a.size.x * s, 1e-2f);
            // Where the anchor is, 20 units (70 for the right edge's middle, 100 and 20 for the
            // bottom's) from the edges of the safe area.
            const glm::vec2 corner = glm::mix(safe.min, safe.max, a.anchor);
            const glm::vec2 reference = glm::mix(glm::vec2(-640, -360), glm::vec2(640, 360), a.anchor);
            // The offset from the anchor in reference units is scaled and added to the same anchor
            // of the safe area. UpperLeft at 2400 x 1080 with insets 90 and 30: corner (90, 1080),
            // offset (50, -30) times 1.5, centre (165, 1035). Its left edge is at 120, which is 20
            // scaled units inside the inset.
            const glm::vec2 centre = corner + (a.position - reference) * s;
            EXPECT_NEAR((drawn.min.x + drawn.max.x) * 0.5f, centre.x, 1e-2f);
            EXPECT_NEAR((drawn.min.y + drawn.max.y) * 0.5f, centre.y, 1e-2f);
            EXPECT_EQ(EventSystem::Get().Raycast(centre), elements[i]) << "the finger finds it where it is drawn";
        }
        Box strip, knob;
        for (size_t v = 4 * std::size(anchored); v < 4 * std::size(anchored) + 4; ++v) strip.Add(list.vertices[v].position);
        for (size_t v = 4 * std::size(anchored) + 4; v < list.vertices.size(); ++v) knob.Add(list.vertices[v].position);
        EXPECT_NEAR(strip.min.x, 20 * s, 1e-2f) << "a stretched bar spans the whole screen";
        EXPECT_NEAR(strip.max.x, float(c.width) - 20 * s, 1e-2f);
        // The bar's centre is 160 units above the bottom edge and half its height is 20, which
        // leaves 140. The bottom inset is not added, unlike for the elements anchored to a point.
        EXPECT_NEAR(strip.min.y, 140 * s, 1e-2f) << "stretched ones measure from the whole screen";
        EXPECT_NEAR(knob.max.x, strip.max.x - 30 * s, 1e-2f) << "kept by the bar's right end";
    }
}

TEST_F(UiGeometryTest, ATextPoppingInLargerThanTheScreenIsDrawnShrunkToFitIt) {
    Text* caption = Label(nullptr, {0, 130}, {600, 70}, "STAGE CLEAR", 52);
    // Scales the caption, steps a frame, rebuilds and returns the box around everything drawn,
    // which here is the caption alone.
    auto drawnAt = [&](float scale) {
        caption->transform().SetLocalScale(glm::vec3(scale));
        Frame();
        Build();
        Box drawn;
        for (const UiVertex& v : list.vertices) drawn.Add(v.position);
        return drawn;
    };
    struct Case {
        int width, height;
        float scale;
    };
    for (const Case& c : {Case{1280, 720, 5}, Case{800, 600, 5}, Case{1680, 720, 3}, Case{800, 600, 2}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.scale));
        engine::Screen::SetResolution(c.width, c.height);
        // The unscaled size has to be measured at the same resolution as the popped one, since
        // both grow with the screen's scale factor. The assertion after it also stops the test if
        // nothing was drawn, as an empty box has a negative width.
        const Box natural = drawnAt(1);
        ASSERT_GT(natural.max.x - natural.min.x, 200 * Canvas::ScreenScaleFactor());
        const Box popped = drawnAt(c.scale);
        // As large as the scale makes it, unless that is wider than the screen: then just as wide.
        const float wide = std::min((natural.max.x - natural.min.x) * c.scale, float(c.width));
        EXPECT_NEAR(popped.max.x - popped.min.x, wide, wide * 0.02f);
        EXPECT_GE(popped.min.x, -1e-2f);
        EXPECT_LE(popped.max.x, float(c.width) + 1e-2f);
        EXPECT_NEAR((popped.min.x + popped.max.x) * 0.5f, float(c.width) * 0.5f, wide * 0.01f) << "about its middle";
    }
}

TEST_F(UiGeometryTest, AWorldCanvasElementSitsWhereTheCameraProjectsItsPosition) {
    GameObject* cameraObject = GameObject::Create("Camera");
    // Build takes no camera, so the one a world canvas is projected with has to be found in the
    // scene; the tag marks this one as the main camera.
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<Camera>();
    cameraObject->transform.SetPosition({2, 3, -12});
    cameraObject->transform.LookAt({0, 1.5f, 0}, {0, 1, 0});

    GameObject* head = GameObject::Create("Head");
    head->transform.SetPosition({1, 2.2f, 0.5f});
    GameObject* world = GameObject::Create("WarningCanvas", head);
    world->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    world->AddComponent<RectTransform>()->sizeDelta = {2, 1};
    world->transform.SetLocalPosition({0, 0.8f, 0});
    // One canvas unit becomes 0.01 world units, so the 60 unit element is 0.6 wide in the world.
    // Its centre is the canvas's own position, 0.8 above the head.
    world->transform.SetLocalScale(glm::vec3(0.01f));
    Element("Warning", world, {0, 0}, {60, 60});
    Frame();
    Build();
    ASSERT_EQ(list.vertices.size(), 4u);
    // Where the quad's diagonals cross is where its centre projects.
    const glm::vec2 a = list.vertices[0].position, b = list.vertices[1].position, c = list.vertices[2].position,
                    d = list.vertices[3].position;
    // Perspective keeps straight lines straight but not midpoints, so the mean of the corners
    // would miss the projected centre. Solving a + ac * t = b + bd * u by crossing both sides with
    // bd gives t. For the square (0, 0), (2, 0), (2, 2), (0, 2) that is 4 / 8 = 0.5, the point (1,
    // 1). The vertices must run around the quad, so that a and c are opposite.
    const glm::vec2 ac = c - a, bd = d - b;
    const float t = ((b - a).x * bd.y - (b - a).y * bd.x) / (ac.x * bd.y - ac.y * bd.x);
    const glm::vec2 crossing = a + ac * t;
    const glm::vec3 expected = camera->WorldToScreenPoint(head->transform.Position() + glm::vec3(0, 0.8f, 0));
    EXPECT_NEAR(crossing.x, expected.x, 0.05f);
    EXPECT_NEAR(crossing.y, expected.y, 0.05f);
    EXPECT_GT(b.x - a.x, 10);  // 0.6 m seen from about 12 m: tens of pixels wide

    // Behind the camera, nothing is drawn.
    cameraObject->transform.SetPosition({1, 2.2f, 20});
    cameraObject->transform.LookAt({1, 2.2f, 40}, {0, 1, 0});
    Build();
    EXPECT_TRUE(list.vertices.empty());
}

TEST_F(UiGeometryTest, CanvasesAndElementsDrawBackToFrontWithOneCommandPerTextureChange) {
    SpriteLibrary::AddGenerator("test-heart-icon-with-a-long-name", [] {
        Sprite s;
        s.width = s.height = 2;
        s.rgba.assign(16, 255);
        return s;
    });
    GameObject* panel = Element("Panel", nullptr, {0, 0}, {400, 400});
    Element("Bar", panel, {0, 100}, {300, 20});
    Element("Heart", panel, {0, 0}, {40, 40})->GetComponent<Image>()->sprite = "test-heart-icon-with-a-long-name";
    Label(panel, {0, -100}, {300, 50}, "x3");
    // A sprite name without a generator falls back to a plain white quad, which keeps it in the
    // same command as the text before it.
    Element("Unknown", panel, {0, 150}, {20, 20})->GetComponent<Image>()->sprite = "no-such-sprite";  // white

    GameObject* top = GameObject::Create("TopCanvas");
    top->AddComponent<Canvas>()->sortingOrder = 5;
    Element("Fade", top, {0, 0}, {1280, 720});
    GameObject* below = GameObject::Create("BelowCanvas");
    // Created last but drawn first: sortingOrder decides between canvases, and creation order
    // between the siblings inside one.
    below->AddComponent<Canvas>()->sortingOrder = -1;
    Element("Backdrop", below, {0, 0}, {10, 10});
    Frame();
    Build();

    // Plain quads sample the atlas's white block, so they share commands with text.
    using T = UiDrawCommand::Texture;
    // The heart's own texture splits the run. Before it come three quads, 18 indices; after it the
    // two glyphs of "x3", the unknown sprite and the fade, again four quads and 24 indices.
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[0].texture, T::Glyphs);  // backdrop, panel, bar
    EXPECT_EQ(list.commands[0].indexCount, 18u);
    EXPECT_EQ(list.commands[1].texture, T::Sprite);
    EXPECT_EQ(list.commands[1].sprite, "test-heart-icon-with-a-long-name");
    EXPECT_EQ(list.commands[2].texture, T::Glyphs);  // "x3", the unknown sprite, the top canvas's fade
    EXPECT_EQ(list.commands[2].indexCount, 24u);
    EXPECT_NEAR(BoxOf(list.commands[2]).max.x, 1280, 1e-3f);
    const GlyphAtlas& atlas = GlyphAtlas::Shared();
    // The last vertex belongs to the fade, a plain quad. Its uv falls on a corner between texels,
    // where linear filtering blends the neighbours, so texels on both sides of the point have to
    // be full white.
    const glm::vec2 white = list.vertices.back().uv * glm::vec2(atlas.Width(), atlas.Height());
    EXPECT_EQ(atlas.Pixels()[size_t(white.y - 0.5f) * size_t(atlas.Width()) + size_t(white.x - 0.5f)], 255);
    EXPECT_EQ(atlas.Pixels()[size_t(white.y + 0.5f) * size_t(atlas.Width()) + size_t(white.x + 0.5f)], 255);
    // Commands must follow each other without gaps or overlaps: they start at 0, 18 and 24 and end
    // at 48, the size of the index list.
    uint32_t next = 0;
    for (const UiDrawCommand& c : list.commands) {
        EXPECT_EQ(c.firstIndex, next);
        next += c.indexCount;
    }
    EXPECT_EQ(next, list.indices.size());

    // Hidden objects, disabled components and transparent images draw nothing.
    panel->SetActive(false);
    top->GetComponentInChildren<Image>()->color.a = 0;
    Build();
    // Deactivating the panel hides its four children too, and the fade has no alpha left, so the
    // backdrop's single quad of six indices remains.
    EXPECT_EQ(list.indices.size(), 6u);
}

namespace {
class Hud final : public GuiBehaviour {
public:
    // The rectangle is x, y, width, height with y counted down from the top of the screen, the
    // reverse of the built vertices. On a 720 high screen it covers y from 670 to 710 and x from
    // 20 to 320.
    void OnGui() override { Gui::Label({20, 10, 300, 40}, "FPS <color=yellow>60</color>", {Text::Alignment::UpperLeft, 24, {1, 1, 1, 1}}); }
};
}  // namespace

TEST_F(UiGeometryTest, ImmediateLabelsAreDrawnOnTopInsideTheirRectangleFromTheUpperLeft) {
    Element("Backdrop", nullptr, {0, 0}, {1280, 720});
    GameObject::Create("Fps")->AddComponent<Hud>();
    Frame();
    Build();
    // The plain backdrop and the label's glyphs share the atlas, so one command holds both. Order
    // inside it puts the label on top: the backdrop has the first four vertices, the glyphs the
    // rest.
    ASSERT_EQ(list.commands.size(), 1u);
    ASSERT_GT(list.vertices.size(), 4u);
    Box box;
    for (size_t v = 4; v < list.vertices.size(); ++v) box.Add(list.vertices[v].position);  // after the backdrop
    EXPECT_GE(box.min.x, 20 - 1);
    EXPECT_LE(box.max.x, 320);
    EXPECT_LE(box.max.y, 720 - 10 + 1);
    EXPECT_GE(box.min.y, 720 - 50);
    EXPECT_GT(box.max.y, 720 - 20);  // upper-left: against the top of its rectangle
    // The last glyph is the 0 of the tagged 60, so this also shows that colour tags with a name
    // work in immediate labels.
    EXPECT_EQ(list.vertices.back().color, glm::vec4(1, 1, 0, 1));
}

TEST_F(UiGeometryTest, ASceneFileMakesAnImageFilledThroughItsImageType) {
    std::string error;
    // In the file "type" names the component, so the image's own type has the separate key
    // "imageType". An assertion is used because the lookups below need the loaded objects.
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Hud", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "components": [{"type": "RectTransform", "size": [200, 100]},
            {"type": "Image", "imageType": 1, "fillMethod": 0, "fillAmount": 0.5}]}]}]})", error))
        << error;
    const Image* bar = GameObject::Find("/Hud/Bar")->GetComponent<Image>();
    ASSERT_EQ(bar->type, Image::Type::Filled);
    Build();
    // The fixture's own canvas is empty, so the sum over all commands is the bar's area alone:
    // 10000 when the fill is applied, 20000 if the image were drawn whole.
    double area = 0;
    for (const UiDrawCommand& c : list.commands) area += Area(c);
    EXPECT_NEAR(area, 0.5 * 200 * 100, 1e-2) << "half of the bar shows";
}
