// A steady frame of the interface builds its triangles without touching the heap. This executable
// counts every allocation of the process, so it holds only this test.

#include "bench/support/AllocationCounter.h"
#include "UiFixture.h"

#include "engine/camera/Camera.h"
#include "engine/ui/Gui.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"

using namespace engine;

namespace {

// Puts an immediate-mode label with a colour tag into the scene, so the counted frames are not
// limited to canvas elements.
class Fps final : public GuiBehaviour {
public:
    void OnGui() override { Gui::Label({10, 10, 300, 30}, "16.7 ms <color=#00FF00>60 fps</color>"); }
};

class SteadyFrame : public UiFixture {};

}  // namespace

TEST_F(SteadyFrame, BuildingTheInterfaceAgainAllocatesNothing) {
    // At 29 characters the name is longer than the inline buffer of the common standard libraries'
    // std::string, so a fresh copy of it made while building would allocate and be counted.
    SpriteLibrary::AddGenerator("hud-weapon-icon-assault-rifle", [] {
        Sprite s;
        s.width = s.height = 4;
        s.rgba.assign(64, 200);
        return s;
    });
    for (int i = 0; i < 20; ++i) {
        GameObject* icon = Element("Icon", nullptr, {-600.0f + float(i) * 60, 300}, {50, 50});
        // Odd icons use the sprite and even ones stay plain, so the draw list has to switch
        // textures along the row. The labels mix Latin and Hangul, bold, colour and size tags for
        // the same reason: many paths through the text code.
        if (i % 2) icon->GetComponent<Image>()->sprite = "hud-weapon-icon-assault-rifle";
        GameObject* label = GameObject::Create("Count", icon);
        label->AddComponent<RectTransform>()->sizeDelta = {50, 20};
        label->AddComponent<Text>()->text = i % 2 ? "<b>x24</b> <color=#FFD700>탄약</color>" : "남은 적 <size=40>12</size>";
    }
    Image* reload = Element("Reload", nullptr, {0, 0}, {120, 120})->GetComponent<Image>();
    reload->type = Image::Type::Filled;
    reload->fillMethod = Image::FillMethod::Radial360;

    GameObject* cameraObject = GameObject::Create("Camera");
    cameraObject->AddComponent<Camera>();
    cameraObject->transform.SetPosition({0, 1, -10});
    GameObject* world = GameObject::Create("Warning");
    world->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    world->transform.SetPosition({0, 2, 0});
    world->transform.SetLocalScale(glm::vec3(0.01f));
    Element("Mark", world, {0, 0}, {50, 50});
    GameObject* warning = GameObject::Create("Text", world);
    warning->AddComponent<RectTransform>()->sizeDelta = {200, 40};
    Text* warningText = warning->AddComponent<Text>();
    warningText->text = "<color=red>!</color> 위험";
    GameObject::Create("Fps")->AddComponent<Fps>();

    UiGeometry geometry;
    UiDrawList list;
    // Warm-up: the same geometry and list are reused below, so storage that grows during these
    // frames is already there when counting starts.
    for (int i = 0; i < 3; ++i) {
        Frame();
        geometry.Build({1280, 720}, list);
    }
    // Guards against an empty success: a scene that drew next to nothing would also allocate
    // nothing.
    ASSERT_GT(list.commands.size(), 4u);
    const size_t vertices = list.vertices.size();

    const long long before = bench::allocations.load();
    // Just Build lies between the two readings of the counter; Frame() stays outside. The fill
    // runs from 0 to 0.95 and the alpha from 1 down to 0.525, so the warning stays visible
    // throughout.
    for (int i = 0; i < 20; ++i) {
        reload->SetFillAmount(float(i) / 20);  // the reload timer runs: same texts, new triangles
        warningText->color.a = 1 - float(i) / 40;  // and the warning fades
        geometry.Build({1280, 720}, list);
    }
    EXPECT_EQ(bench::allocations.load() - before, 0);
    // The ring's vertex count depends on its fill amount, so a little growth over the warm-up
    // frame is accepted, but not vertices piling up from one Build to the next.
    EXPECT_LE(list.vertices.size(), vertices + 8);
}
