// The renderer drawing into a real ES 3.0 context: SDL's offscreen driver on Mesa, read back pixel by
// pixel. Pixel checks use margins, never exact values.

#include "engine/camera/Camera.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshLibrary.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Decal.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/ui/SpriteLibrary.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>

#include <cmath>
#include <memory>

namespace {

using engine::GameObject;

// Opens one offscreen window for the whole suite, then for each test builds a small scene in a new
// engine, steps it and compares colours in the picture read back. The fixture holds what the tests
// share: the window, the engine, the last pixels, and the camera, light and cube that a test
// changes between frames. A scene must exist before a frame is drawn, and a frame must be drawn
// before a pixel is looked up. The checks mostly compare two frames or two spots, since the exact
// shade depends on the driver.
constexpr int kWidth = 320, kHeight = 180;

// Sum serves as brightness, from 0 for black to 765 for white, so a margin of 90 means 30 a
// channel on average.
struct Rgb {
    int r, g, b;
    int Sum() const { return r + g + b; }
};

// GoogleTest makes a new fixture object for each test, so the pointers below start null every time
// and only the static window carries over. The camera, light and cube belong to the current
// engine's scene: they are set by CubeOnAFloor and must not be used once TearDown has reset the
// engine.
class Render : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Registered on the class before any engine exists; each engine made in SetUp then has a
        // renderer of its own to hand out.
        engine::Engine::AddSystem<engine::Renderer>({engine::FramePhase::Render});
        window = new engine::SdlWindow;
        engine::SdlWindow::Options options;
        options.width = kWidth;
        options.height = kHeight;
        options.offscreen = true;
        options.vsync = false;
        const engine::Status opened = window->Open(options);
        // A failed assertion only leaves this function, with the window allocated but not open,
        // which is why SetUp asks for both the pointer and IsOpen.
        ASSERT_TRUE(opened) << opened.Message();
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(window && window->IsOpen());
        engine = std::make_unique<engine::Engine>();
        engine::Screen::SetResolution(kWidth, kHeight);
        // Set for each test because the renderer is new each time. TearDown wants a count of zero,
        // so a GL error fails a test even when its pixels look right.
        renderer().checkErrors = true;
    }
    void TearDown() override {
        EXPECT_EQ(renderer().ErrorCount(), 0) << "GL errors; see the log for the pass";
        engine.reset();  // GL objects go while the context is current
        // Both hooks are static and outlast the engine. Left in place, one test's interface would
        // be drawn over the next test's scene.
        engine::Renderer::SetInterfaceBuilder(nullptr);
        engine::Renderer::SetGlyphAtlasSource(nullptr);
    }

    engine::Renderer& renderer() { return engine->GetSystem<engine::Renderer>(); }

    /// Draws a frame and reads it back.
    void Frame() {
        engine->Step(1.0f / 60);
        // Reads back at the fixed size, so this helper is for tests whose window is 320 by 180 at
        // that moment; the resize test steps the engine itself for its other sizes.
        ASSERT_TRUE(engine::Renderer::ReadPixels(kWidth, kHeight, pixels));
    }
    /// The pixel at x, y from the lower-left corner, as screen points count.
    Rgb At(int x, int y) const {
        // The rows are stored top first, so y is flipped: At(101, 15) reads row 180 - 1 - 15 =
        // 164, at byte (164 * 320 + 101) * 4 = 210324. x must lie in 0 to 319 and y in 0 to 179.
        const uint8_t* p = &pixels[(size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // Gives the colour of whatever is drawn at the point's place on screen, which may be something
    // nearer than the point; the pane and hidden decal tests rely on that. The point must be in
    // view, and the camera must have been set by CubeOnAFloor.
    Rgb At(const glm::vec3& world) const {
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        return At(int(s.x), int(s.y));
    }

    // The cube mesh has edges of one unit centred on its origin, so the scale is the box's size
    // and its faces lie half of that from the position.
    static GameObject* Box(const char* name, glm::vec3 position, glm::vec3 scale, glm::vec4 color) {
        GameObject* o = GameObject::Create(name);
        o->transform.SetPosition(position);
        o->transform.SetLocalScale(scale);
        o->AddComponent<engine::MeshFilter>([](engine::MeshFilter& f) { f.primitive = "Cube"; });
        o->AddComponent<engine::MeshRenderer>()->SetColor(color);
        return o;
    }

    /// A camera looking at a 1.5 m cube on a floor, turned 30° to show two sides, under a light from
    /// the upper left that throws the shadow to the right.
    void CubeOnAFloor() {
        GameObject* eye = GameObject::Create("Main Camera");
        eye->tag = "MainCamera";
        eye->transform.SetPosition({0, 3, -7});
        eye->transform.SetEulerAngles({18, 0, 0});
        camera = eye->AddComponent<engine::Camera>();
        GameObject* sun = GameObject::Create("Sun");
        sun->transform.SetEulerAngles({35, 75, 0});
        light = sun->AddComponent<engine::Light>();
        // The direction the light travels, about (0.79, -0.57, 0.21), so the way towards the light
        // is its negative. It is taken once: a test that turned the light later would have to
        // update it.
        lightDir = sun->transform.Forward();
        // Centred at -0.5 with a height of 1, so its top is at y = 0. The shadow tests count on
        // that when they follow a ray down to the floor.
        Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, {0.6f, 0.62f, 0.58f, 1});
        cube = Box("Cube", {0, 0.75f, 0}, {1.5f, 1.5f, 1.5f}, {0.85f, 0.3f, 0.2f, 1});
        cube->transform.SetEulerAngles({0, 30, 0});
    }

    static inline engine::SdlWindow* window = nullptr;
    std::unique_ptr<engine::Engine> engine;
    std::vector<uint8_t> pixels;
    engine::Camera* camera = nullptr;
    engine::Light* light = nullptr;
    GameObject* cube = nullptr;
    glm::vec3 lightDir{0};
};

TEST_F(Render, ALitCubeOnAFloorIsNeitherBlankNorUniformAndItsSidesFacingAndAwayFromTheLightDiffer) {
    CubeOnAFloor();
    Frame();
    // Started at the opposite ends, so the first sample replaces both. Every fourth pixel each way
    // gives 80 * 45 = 3600 samples.
    int lo = 255 * 3, hi = 0;
    for (int y = 0; y < kHeight; y += 4)
        for (int x = 0; x < kWidth; x += 4) lo = std::min(lo, At(x, y).Sum()), hi = std::max(hi, At(x, y).Sum());
    EXPECT_GT(hi - lo, 150) << "the picture has contrast";

    // The cube's −Z side faces the light, its +X side turns from it; both face the camera.
    ASSERT_GT(glm::dot(cube->transform.TransformDirection({0, 0, -1}), -lightDir), 0.3f);
    // With the angles from CubeOnAFloor the two products come to about 0.58 and -0.58. Asserting
    // them first means that a change to the cube or the light shows up here, not as a puzzling
    // colour further down.
    ASSERT_LT(glm::dot(cube->transform.TransformDirection({1, 0, 0}), -lightDir), -0.3f);
    // Face centres in the cube's own space, where a face is 0.5 from the middle; TransformPoint
    // applies the scale of 1.5 and the 30° turn.
    const Rgb lit = At(cube->transform.TransformPoint({0, 0, -0.5f})), away = At(cube->transform.TransformPoint({0.5f, 0, 0}));
    EXPECT_GT(lit.r, away.r + 60);
    EXPECT_GT(lit.r, lit.b + 60) << "the cube keeps its red";
    const Rgb sky = At(kWidth / 2, kHeight - 2);
    EXPECT_GT(sky.b, sky.r) << "a bluish sky over the floor";
}

TEST_F(Render, TheFrameFillsTheWindowsDrawableWhateverTheGameAsksAndFollowsAResize) {
    CubeOnAFloor();
    auto viewport = [] {
        GLint v[4] = {0, 0, 0, 0};
        // Asks GL for the viewport still set after the frame, so this tells what the renderer
        // really drew to, apart from what Screen reports.
        glGetIntegerv(GL_VIEWPORT, v);
        return std::array<int, 4>{v[0], v[1], v[2], v[3]};
    };
    engine::Screen::SetResolution(1280, 720);  // what the game asks for at its start
    Frame();
    EXPECT_EQ(engine::Screen::Width(), kWidth);
    EXPECT_EQ(engine::Screen::Height(), kHeight);
    EXPECT_EQ(viewport(), (std::array<int, 4>{0, 0, kWidth, kHeight}));

    struct Size {
        int width, height;
    };
    // The last size puts the window back to 320 by 180. The suite shares one window, and later
    // tests read pixels at that size.
    for (const Size size : {Size{200, 150}, Size{300, 100}, Size{kWidth, kHeight}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        SDL_SetWindowSize(window->Handle(), size.width, size.height);
        // The events are pumped before the step so that the new size is known when the frame is
        // drawn.
        window->PumpEvents();
        engine->Step(1.0f / 60);
        EXPECT_EQ(engine::Screen::Width(), size.width);
        EXPECT_EQ(engine::Screen::Height(), size.height);
        EXPECT_EQ(viewport(), (std::array<int, 4>{0, 0, size.width, size.height}));
        EXPECT_FLOAT_EQ(camera->Aspect(), float(size.width) / float(size.height));
    }
}

TEST_F(Render, TurningTheShadowsOffLightsTheFloorUnderTheCube) {
    CubeOnAFloor();
    // Where the ray from the light through a point inside the cube meets the floor.
    const glm::vec3 inside(0, 1.2f, 0);
    // Follows the ray until its height is zero: 1.2 / 0.574 = 2.09 lengths of the light's
    // direction, which lands at about (1.66, 0, 0.44). This needs a light that points downwards.
    const glm::vec3 shade = inside + lightDir * (inside.y / -lightDir.y);
    // On the side the light comes from, away from the cube's shadow, so its brightness in the
    // first frame also serves as the reference after the shadows go.
    const glm::vec3 open = glm::vec3(-3, 0, -1.5f);
    Frame();
    const Rgb shadowed = At(shade), sunny = At(open);
    EXPECT_GT(renderer().LastFrame().shadowCasters, 0);
    light->shadows = engine::Light::Shadows::None;
    Frame();
    const Rgb unshadowed = At(shade);
    EXPECT_GT(unshadowed.Sum(), shadowed.Sum() + 90) << "the shadow went";
    EXPECT_NEAR(unshadowed.Sum(), sunny.Sum(), 30) << "the floor there is as bright as elsewhere";
    EXPECT_EQ(renderer().LastFrame().shadowCasters, 0);

    // Shadows are switched on again so that the distance of 0 is the only thing that can keep them
    // away.
    light->shadows = engine::Light::Shadows::Hard;
    renderer().settings.shadowDistance = 0;
    Frame();
    EXPECT_NEAR(At(shade).Sum(), unshadowed.Sum(), 10) << "a shadow distance of 0 draws none";
}

TEST_F(Render, ASingleSidedSquareShadowsTheFloorWhicheverSideFacesTheLight) {
    CubeOnAFloor();
    // The cube would cast a shadow on the very same spot and hide a square that casts none.
    cube->SetActive(false);
    const glm::vec3 center(0, 1.2f, 0);
    const glm::vec3 shade = center + lightDir * (center.y / -lightDir.y);
    const std::vector<glm::vec3> corners = {{-0.75f, 0, -0.75f}, {-0.75f, 0, 0.75f}, {0.75f, 0, 0.75f}, {0.75f, 0, -0.75f}};
    // The cross product of the first triangle's edges points up for the first order and down for
    // the second. A shadow pass that dropped triangles by their facing would lose one of the two.
    for (const std::vector<int>& winding : {std::vector<int>{0, 1, 2, 0, 2, 3}, std::vector<int>{0, 2, 1, 0, 3, 2}}) {
        SCOPED_TRACE(winding[1] == 1 ? "one winding" : "the other");
        GameObject* square = GameObject::Create("Square");
        square->transform.SetPosition(center);
        square->AddComponent<engine::MeshFilter>()->SetMesh(engine::Mesh::Make(corners, winding));
        square->AddComponent<engine::MeshRenderer>()->SetColor({0.2f, 0.6f, 0.3f, 1});
        // Set in every pass, because the pass before ended with the shadows off.
        light->shadows = engine::Light::Shadows::Hard;
        Frame();
        const Rgb shadowed = At(shade);
        light->shadows = engine::Light::Shadows::None;
        Frame();
        EXPECT_GT(At(shade).Sum(), shadowed.Sum() + 90);
        // Left in the scene, this square would go on shading the spot in the next pass and cover
        // up a winding that casts nothing.
        GameObject::Destroy(square);
    }
}

TEST_F(Render, AHalfTransparentPieceBlendsWithWhatIsBehindIt) {
    CubeOnAFloor();
    engine::Light::Shadows none = engine::Light::Shadows::None;
    // Without shadows the pane cannot darken the cube behind it, so only blending changes the
    // colour between the three frames.
    light->shadows = none;
    // A blue pane between the camera and the red cube.
    GameObject* pane = Box("Pane", {0, 0.75f, -1.5f}, {1, 1, 0.05f}, {0.1f, 0.2f, 1, 1});
    auto* paint = pane->GetComponent<engine::MeshRenderer>();
    // The pane's near face is at -1.5 - 0.025 = -1.525, so this point is 5 mm before it, with the
    // cube straight behind.
    const glm::vec3 through(0, 0.75f, -1.53f);
    Frame();
    const Rgb solid = At(through);
    paint->SetColor({0.1f, 0.2f, 1, 0.5f});
    Frame();
    const Rgb half = At(through);
    paint->SetColor({0.1f, 0.2f, 1, 0});
    Frame();
    const Rgb clear = At(through);
    EXPECT_LT(solid.r, 60) << "an opaque pane hides the cube";
    EXPECT_GT(clear.r, 150) << "a clear pane shows it";
    // With 30 for the solid pane and 200 for the clear one, the middle is 115 and anything from 90
    // to 140 passes.
    EXPECT_NEAR(half.r, (solid.r + clear.r) / 2, 25) << "half of each";
    EXPECT_NEAR(half.b, (solid.b + clear.b) / 2, 25);
    // The last frame has an alpha of 0, so this also says that a fully clear pane is still drawn
    // and counted.
    EXPECT_EQ(renderer().LastFrame().translucent, 1);
}

TEST_F(Render, MeshesUploadOncePerVersionAndPiecesOutOfViewAreCulled) {
    CubeOnAFloor();
    Box("Behind", {0, 1, -20}, {1, 1, 1}, {1, 1, 1, 1});
    Frame();
    const auto first = renderer().LastFrame();
    EXPECT_EQ(first.opaque, 2);
    EXPECT_EQ(first.culled, 1) << "the box behind the camera";
    Frame();
    // The count runs on from frame to frame and is not reset: an equal number means no new upload,
    // and the checks below expect one more for each new mesh or version.
    EXPECT_EQ(renderer().LastFrame().meshUploads, first.meshUploads) << "an unchanged mesh stays on the GPU";

    // A mesh of its own, changed in place: drawn anew from the next frame.
    auto mesh = std::make_shared<engine::Mesh>(*engine::MeshLibrary::Get("Cube"));
    // The component gets a copy because the library's cube is shared: shrinking that one in place
    // would shrink the floor as well.
    cube->GetComponent<engine::MeshFilter>()->SetMesh(mesh);
    Frame();
    EXPECT_EQ(renderer().LastFrame().meshUploads, first.meshUploads + 1);
    const glm::vec3 nearTop = cube->transform.TransformPoint({0, 0.4f, -0.5f});
    const Rgb before = At(nearTop);
    // The half edge goes from 0.5 to 0.1 in the cube's space, far below the 0.4 at which the
    // sample point sits.
    for (glm::vec3& v : mesh->vertices) v *= 0.2f;
    // Tells the renderer that the vertices differ; without it the uploaded copy would stay in use.
    mesh->MarkChanged();
    Frame();
    EXPECT_EQ(renderer().LastFrame().meshUploads, first.meshUploads + 2);
    const Rgb after = At(nearTop);
    // Red minus blue instead of brightness, since what lies behind the cube may be just as bright
    // but is not red.
    EXPECT_GT(before.r - before.b, 60) << "the cube's red";
    EXPECT_LT(after.r - after.b, 30) << "the shrunk cube no longer covers that point";
}

// Decals below stand on the front face (z = 2.9) of a wall behind the cube, +Z into the wall; with
// no sprite each is a soft round spot of its size.
TEST_F(Render, ADarkDecalDarkensTheLitWallAtItsProjectedPositionAndNowhereFarFromIt) {
    CubeOnAFloor();
    Box("Wall", {0, 1.5f, 3}, {6, 3, 0.2f}, {0.8f, 0.8f, 0.78f, 1});
    const glm::vec3 on(-1.2f, 1.8f, 2.9f);
    Frame();
    // Inside the quad, whose half size is 0.4, but 0.51 from its centre and so outside a round
    // spot of radius 0.4.
    const glm::vec3 corner(0.36f, 0.36f, 0);
    // Read before the decal exists, so each later reading is compared with the same spot of the
    // same wall.
    const Rgb bare = At(on), bareAside = At(on + glm::vec3(1.4f, 0, 0)), bareCorner = At(on + corner);
    ASSERT_GT(bare.Sum(), 250) << "the wall is lit";

    GameObject* mark = GameObject::Create("Scorch");
    mark->transform.SetPosition(on);
    auto* decal = mark->AddComponent<engine::Decal>();
    decal->color = {0.05f, 0.05f, 0.05f, 1};
    decal->size = {0.8f, 0.8f};
    Frame();
    EXPECT_EQ(renderer().LastFrame().decals, 1);
    const Rgb dark = At(on);
    EXPECT_LT(dark.Sum(), bare.Sum() / 3) << "dark at its centre";
    EXPECT_NEAR(At(on + glm::vec3(1.4f, 0, 0)).Sum(), bareAside.Sum(), 6) << "untouched a metre and more away";
    const Rgb edge = At(on + glm::vec3(0.3f, 0, 0));
    EXPECT_LT(edge.Sum(), bare.Sum() - 20) << "darker towards its rim too";
    EXPECT_GT(edge.Sum(), dark.Sum() + 20) << "a soft spot, not a square";
    EXPECT_NEAR(At(on + corner).Sum(), bareCorner.Sum(), 6) << "round: the quad's corners stay clear";

    // Half its alpha: half the darkening. Turned round (+Z out of the wall): seen from inside, not drawn.
    decal->color.a = 0.5f;
    // The decal's fields are read anew for the frame, so changing the alpha needs no further call.
    Frame();
    EXPECT_NEAR(At(on).Sum(), (bare.Sum() + dark.Sum()) / 2, 20);
    mark->transform.SetEulerAngles({0, 180, 0});
    Frame();
    EXPECT_EQ(renderer().LastFrame().decals, 0);
    EXPECT_NEAR(At(on).Sum(), bare.Sum(), 6);
}

TEST_F(Render, ADecalOnAWallBehindAnotherFromTheCameraIsHidden) {
    CubeOnAFloor();
    light->shadows = engine::Light::Shadows::None;
    Box("Back wall", {0, 1.5f, 3}, {6, 3, 0.2f}, {0.8f, 0.8f, 0.78f, 1});
    // A thin front wall a few centimetres before the back one, where the offset is most tempted to win.
    Box("Front wall", {-1.2f, 1.8f, 2.8f}, {1.2f, 1.2f, 0.05f}, {0.2f, 0.5f, 0.9f, 1});
    // On the back wall's front face, 7.5 cm behind the front wall, whose far side is at 2.8 +
    // 0.025 = 2.825. The front wall is 1.2 wide against the decal's 0.8.
    const glm::vec3 on(-1.2f, 1.8f, 2.9f);
    Frame();
    const Rgb front = At(on);
    ASSERT_GT(front.b, front.r + 60) << "the front wall covers the spot";

    GameObject* mark = GameObject::Create("Hole");
    mark->transform.SetPosition(on);
    auto* decal = mark->AddComponent<engine::Decal>();
    decal->color = {0, 0, 0, 1};
    decal->size = {0.8f, 0.8f};
    Frame();
    EXPECT_EQ(renderer().LastFrame().decals, 1) << "in view: drawn, and left to the depth test";
    const Rgb covered = At(on);
    EXPECT_NEAR(covered.Sum(), front.Sum(), 6) << "the front wall still shows";
    EXPECT_NEAR(covered.b, front.b, 3);
}

TEST_F(Render, AScaledDownViewShowsTheSameSceneUnderAnInterfaceAtFullResolution) {
    CubeOnAFloor();
    // A white bar with a hard left edge at x = 101 over the scene.
    engine::Renderer::SetInterfaceBuilder([](engine::Scene&, int width, int height, engine::UiDrawList& out) {
        EXPECT_EQ(width, kWidth) << "the interface is laid out for the whole screen";
        EXPECT_EQ(height, kHeight);
        out.Clear();
        out.vertices = {{{101, 10}, {0, 0}, {1, 1, 1, 1}}, {{141, 10}, {1, 0}, {1, 1, 1, 1}}, {{141, 20}, {1, 1}, {1, 1, 1, 1}},
                        {{101, 20}, {0, 1}, {1, 1, 1, 1}}};
        // Two triangles that share the diagonal from vertex 0 to vertex 2.
        out.indices = {0, 1, 2, 0, 2, 3};
        engine::UiDrawCommand command;
        command.indexCount = 6;
        out.commands.push_back(command);
    });
    const glm::vec3 litSide = cube->transform.TransformPoint({0, 0, -0.5f}), floor(-4, 0, 2);
    Frame();
    const Rgb fullCube = At(litSide), fullFloor = At(floor);
    for (const float scale : {0.75f, 0.5f}) {
        SCOPED_TRACE("render scale " + std::to_string(scale));
        // The scene is drawn at 240 by 135 and then at 160 by 90, while the interface must keep
        // its 320 by 180.
        renderer().settings.renderScale = scale;
        Frame();
        EXPECT_NEAR(At(litSide).Sum(), fullCube.Sum(), 24) << "the cube is where it was, as lit";
        EXPECT_NEAR(At(floor).Sum(), fullFloor.Sum(), 24);
        // The edge is at an odd x on purpose. At half scale, columns 100 and 101 would share one
        // pixel, so a bar drawn with the scene would spill over to 100 or lose its full white at
        // 101.
        EXPECT_EQ(At(101, 15).Sum(), 255 * 3) << "the interface's edge stays sharp";
        EXPECT_LT(At(100, 15).Sum(), 255 * 3 - 60) << "nothing of the bar left of its edge";
    }
}

TEST_F(Render, InterfaceQuadsLandWhereTheirVerticesSayWithTheirTextures) {
    // A white quad, a sprite of a red bottom row and a blue top row, and a glyph strip whose left
    // texel is empty and its right one full.
    engine::SpriteLibrary::AddGenerator("test.rows", [] {
        engine::Sprite s;
        s.width = 2, s.height = 2;
        // The first two texels are the red row and the last two the blue one; the checks below
        // expect the first row at the bottom.
        s.rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
        return s;
    });
    // Static because the atlas only carries a pointer to it, and so that the lambda can name it
    // without a capture.
    static const uint8_t coverage[2] = {0, 255};
    engine::Renderer::SetGlyphAtlasSource([] { return engine::Renderer::GlyphAtlas{coverage, 2, 1, 1}; });
    engine::Renderer::SetInterfaceBuilder([](engine::Scene&, int width, int height, engine::UiDrawList& out) {
        EXPECT_EQ(width, kWidth);
        EXPECT_EQ(height, kHeight);
        auto quad = [&](float x0, float y0, float x1, float y1, glm::vec4 color, engine::UiDrawCommand::Texture texture,
                        const char* sprite) {
            // Indices count from the start of the shared vertex list, so each quad adds the number
            // of vertices already there: the second has base 4 and indices 4, 5, 6, 4, 6, 7.
            const auto base = uint32_t(out.vertices.size());
            out.vertices.push_back({{x0, y0}, {0, 0}, color});
            out.vertices.push_back({{x1, y0}, {1, 0}, color});
            out.vertices.push_back({{x1, y1}, {1, 1}, color});
            out.vertices.push_back({{x0, y1}, {0, 1}, color});
            engine::UiDrawCommand command;
            command.texture = texture;
            command.sprite = sprite;
            command.firstIndex = uint32_t(out.indices.size());
            command.indexCount = 6;
            out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            out.commands.push_back(command);
        };
        quad(40, 20, 80, 50, {0, 1, 0, 1}, engine::UiDrawCommand::Texture::White, "");
        quad(200, 100, 240, 140, {1, 1, 1, 1}, engine::UiDrawCommand::Texture::Sprite, "test.rows");
        quad(100, 120, 160, 150, {1, 1, 0, 1}, engine::UiDrawCommand::Texture::Glyphs, "");
        quad(0, 0, 20, 20, {1, 1, 1, 0.5f}, engine::UiDrawCommand::Texture::White, "");
    });
    Frame();  // no camera: the interface over the cleared screen
    // Outside all four quads, so it shows the plain cleared screen that the other spots are
    // measured against.
    const Rgb backdrop = At(300, 170);
    const Rgb green = At(60, 35);
    EXPECT_GT(green.g, 200);
    EXPECT_LT(green.r + green.b, 40);
    EXPECT_EQ(At(36, 35).g, backdrop.g) << "nothing left of the quad";
    EXPECT_EQ(At(60, 54).g, backdrop.g) << "nothing above it";

    // Five pixels from the sprite's lower and upper ends, away from the middle where filtering may
    // mix the two rows.
    const Rgb bottom = At(220, 105), top = At(220, 135);
    EXPECT_GT(bottom.r, 200);
    EXPECT_LT(bottom.b, 60) << "the sprite's first row is its bottom";
    EXPECT_GT(top.b, 200);
    EXPECT_LT(top.r, 60);

    const Rgb emptyGlyph = At(104, 135), fullGlyph = At(156, 135);
    EXPECT_NEAR(emptyGlyph.Sum(), backdrop.Sum(), 6) << "no coverage, no ink";
    EXPECT_GT(fullGlyph.r + fullGlyph.g, 480);
    EXPECT_LT(fullGlyph.b, 40) << "full coverage in the quad's colour";

    const Rgb half = At(10, 10);
    // A backdrop red of 31 would give (255 + 31) / 2 = 143 here.
    EXPECT_NEAR(half.r, (255 + backdrop.r) / 2, 6) << "half-alpha white over the backdrop";
    EXPECT_EQ(renderer().LastFrame().uiCommands, 4);
}

}  // namespace
