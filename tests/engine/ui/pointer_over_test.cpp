/*
 * Asks the event system which element lies under a screen point, and whether the first touch is
 * over one. Overlay canvases are laid out in units that scale with the resolution, while their
 * world positions and the points passed to Raycast are in pixels. World-space canvases need a
 * camera to relate a screen point to them, supplied either by hooks or by a Camera component.
 * Elements are built first and a frame is run before the first query; later changes to visibility,
 * order or position are then expected to show in Raycast without another frame.
 */
#include "UiFixture.h"

#include "engine/camera/Camera.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

class PointerOver : public UiFixture {};

}  // namespace

TEST_F(PointerOver, TheTopmostOfOverlappingElementsIsHitAndHiddenOnesAreSkipped) {
    // Below spans -150 to 150 both ways, Above x -50 to 150, and Child x -130 to -70. The centre
    // therefore lies in both large elements, (-100, 0) in Below and Child, and (-140, 140) in
    // Below alone.
    GameObject* below = Element("Below", nullptr, {0, 0}, {300, 300});
    GameObject* above = Element("Above", nullptr, {50, 0}, {200, 200});
    GameObject* child = Element("Child", below, {-100, 0}, {60, 60});
    EventSystem& events = EventSystem::Get();
    Frame();

    // A later sibling is drawn over an earlier one, a child over its parent.
    EXPECT_EQ(events.Raycast(Screen({0, 0})), above);
    EXPECT_EQ(events.Raycast(Screen({-100, 0})), child);
    EXPECT_EQ(events.Raycast(Screen({-140, 140})), below);
    EXPECT_EQ(events.Raycast(Screen({400, 0})), nullptr);

    struct Case {
        const char* what;
        void (*hide)(GameObject&);
        void (*show)(GameObject&);
    };
    const Case cases[] = {
        {"inactive", [](GameObject& o) { o.SetActive(false); }, [](GameObject& o) { o.SetActive(true); }},
        {"image disabled", [](GameObject& o) { o.GetComponent<Image>()->SetEnabled(false); },
         [](GameObject& o) { o.GetComponent<Image>()->SetEnabled(true); }},
        {"not a raycast target", [](GameObject& o) { o.GetComponent<Image>()->raycastTarget = false; },
         [](GameObject& o) { o.GetComponent<Image>()->raycastTarget = true; }},
        {"collapsed to zero width", [](GameObject& o) { o.transform.SetLocalScale({0, 1, 1}); },
         [](GameObject& o) { o.transform.SetLocalScale({1, 1, 1}); }},
    };
    // Each case is undone before the next, and the second query proves that showing the element
    // again restores it.
    for (const Case& c : cases) {
        c.hide(*above);
        EXPECT_EQ(events.Raycast(Screen({0, 0})), below) << c.what;
        c.show(*above);
        EXPECT_EQ(events.Raycast(Screen({0, 0})), above) << c.what;
    }
}

TEST_F(PointerOver, AHigherSortingOrderWinsOverALaterCanvas) {
    // The second canvas is enabled later and would win at equal orders, so the raised order alone
    // decides here.
    canvas->sortingOrder = 5;
    GameObject* first = Element("OnFirst", nullptr, {0, 0});
    GameObject* second = GameObject::Create("Second");
    second->AddComponent<Canvas>();
    Element("OnSecond", second, {0, 0});
    Frame();
    EXPECT_EQ(EventSystem::Get().Raycast(Screen({0, 0})), first);
    canvas->sortingOrder = 0;  // equal orders: the later enabled canvas is on top
    EXPECT_EQ(EventSystem::Get().Raycast(Screen({0, 0})), second->GetChild(0));

    // A canvas inside another stays where it is laid out, as one of the outer canvas's elements.
    GameObject* inner = Element("Inner", nullptr, {400, 0}, {200, 200});
    inner->AddComponent<Canvas>();
    GameObject* onInner = Element("OnInner", inner, {50, 0}, {20, 20});
    Frame();
    // The layout point (400, 0) is measured from the centre of a 1280 x 720 screen, at (640, 360).
    EXPECT_EQ(inner->transform.Position(), glm::vec3(640 + 400, 360, 0));
    EXPECT_EQ(EventSystem::Get().Raycast(Screen({450, 0})), onInner);
}

TEST_F(PointerOver, LayoutPositionsScaleWithTheScreen) {
    Screen::SetResolution(2560, 1440);
    GameObject* e = Element("E", nullptr, {300, -200}, {40, 40});
    Frame();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
    EXPECT_EQ(e->transform.Position(), glm::vec3(1280 + 600, 720 - 400, 0));  // world positions are pixels
    // Half of 40 units is 40 pixels at this scale, so 38 pixels from the centre is inside and 42
    // is outside.
    EXPECT_EQ(EventSystem::Get().Raycast({1280 + 600 + 38, 720 - 400 - 38}), e);
    EXPECT_EQ(EventSystem::Get().Raycast({1280 + 600 + 42, 720 - 400}), nullptr);
    glm::vec2 centre;
    ASSERT_TRUE(EventSystem::ScreenCenterOf(*e, centre));
    // The centre comes back in pixels, ready to be used as a pointer position.
    EXPECT_EQ(centre, glm::vec2(1880, 320));
}

TEST_F(PointerOver, TheFirstTouchIsOverAnElementAsTheFrameBeganEvenIfAPressHidesIt) {
    GameObject* icon = Element("ActionIcon", nullptr, {500, -250}, {120, 120});
    auto* events = icon->AddComponent<PointerEvents>();
    // Hides the icon while its own press is being handled, so by the end of that frame nothing is
    // left under the finger.
    events->onPointerDown.AddListener([icon] { icon->SetActive(false); });

    input.QueueTouchDown(0, Screen({500, -250}));
    Frame();
    EXPECT_FALSE(icon->ActiveSelf());
    EXPECT_TRUE(EventSystem::IsPointerOverElement());  // as the press found it

    // The point is still within the icon's area, so the answer changes because the icon is hidden
    // and not because the finger left it.
    input.QueueTouchMove(0, Screen({480, -240}));
    Frame();
    EXPECT_FALSE(EventSystem::IsPointerOverElement());  // the icon is gone: the drag passes

    input.QueueTouchUp(0, Screen({480, -240}));
    // The touch is reported as ended in the first frame and is gone in the second.
    Frame();
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    // With the icon shown again and a new touch away from it, the answer must be no: nothing of
    // the first press is kept.
    icon->SetActive(true);
    input.QueueTouchDown(0, Screen({0, 0}));
    Frame();
    EXPECT_FALSE(EventSystem::IsPointerOverElement());
}

TEST_F(PointerOver, AWorldCanvasIsHitThroughTheCameraHook) {
    GameObject* world = GameObject::Create("WorldCanvas");
    auto* worldCanvas = world->AddComponent<Canvas>();
    worldCanvas->renderMode = Canvas::RenderMode::WorldSpace;
    world->transform.SetPosition({10, 5, 20});
    world->transform.SetLocalScale(glm::vec3(0.01f));
    // Around the canvas at (10, 5) this spans x 9.5 to 10.5 and y 4.5 to 5.5 in the world.
    GameObject* warning = Element("Warning", world, {0, 0}, {100, 100});  // 1 x 1 world units
    Frame();
    EXPECT_EQ(EventSystem::Get().Raycast({10, 5}), nullptr);  // no camera yet

    // A camera looking along +Z whose screen pixels are world units.
    Canvas::SetCameraHooks({
        [](const GameObject*, glm::vec2 s, glm::vec3& o, glm::vec3& d) {
            // The ray starts at the screen point and runs straight along Z, so it meets the canvas
            // at the same X and Y.
            o = {s, 0};
            d = {0, 0, 1};
            return true;
        },
        [](const GameObject*, const glm::vec3& w, glm::vec2& s) {
            // Must be the inverse of the ray above, or centres and hits would disagree.
            s = {w.x, w.y};
            return true;
        },
    });
    // 10.4 is inside the right edge at 10.5, and 10.6 below is past it.
    EXPECT_EQ(EventSystem::Get().Raycast({10.4f, 5.4f}), warning);
    EXPECT_EQ(EventSystem::Get().Raycast({10.6f, 5}), nullptr);
    glm::vec2 centre;
    EXPECT_TRUE(EventSystem::ScreenCenterOf(*warning, centre));
    EXPECT_EQ(centre, glm::vec2(10, 5));
}

TEST_F(PointerOver, AWorldCanvasInFrontOfTheMainCameraTakesThePointerAtItsScreenPoint) {
    GameObject* cameraObject = GameObject::Create("MainCamera");
    cameraObject->tag = "MainCamera";
    // Unlike the hook test, this one goes through a real Camera, so the centre is the result of a
    // projection and is compared with a tolerance.
    cameraObject->AddComponent<Camera>();  // at the origin, looking along +Z
    GameObject* world = GameObject::Create("EnemyCanvas");
    auto* worldCanvas = world->AddComponent<Canvas>();
    worldCanvas->renderMode = Canvas::RenderMode::WorldSpace;
    world->transform.SetPosition({0, 0, 10});
    world->transform.SetLocalScale(glm::vec3(0.01f));
    GameObject* warning = Element("Warning", world, {0, 0}, {100, 100});
    Frame();
    glm::vec2 centre;
    ASSERT_TRUE(EventSystem::ScreenCenterOf(*warning, centre));
    EXPECT_NEAR(centre.x, 640, 1e-3f);
    EXPECT_NEAR(centre.y, 360, 1e-3f);
    EXPECT_EQ(EventSystem::Get().Raycast({640, 360}), warning);
    EXPECT_EQ(EventSystem::Get().Raycast({100, 100}), nullptr);
    // The point has no place on the screen now, so the centre is refused rather than mirrored, and
    // the middle of the screen hits nothing.
    world->transform.SetPosition({0, 0, -10});  // behind the camera
    EXPECT_FALSE(EventSystem::ScreenCenterOf(*warning, centre));
    EXPECT_EQ(EventSystem::Get().Raycast({640, 360}), nullptr);
}
