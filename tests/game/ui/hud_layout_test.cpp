// The play screen's HUD as the game scene lays it out, on the screens phones have (4:3 to past 21:9,
// a 1280 × 400 window, notches): every element whole inside the safe area, no control, counter or
// hint over another, the full-screen layers over the whole screen, the result screen's captions
// popping in within it; and of the hints, one at a time.

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGeometry.h"
#include "game/combat/WeaponSelect.h"
#include "game/combat/WeaponSelectParent.h"
#include "game/ui/ComboMeesage.h"
#include "game/ui/GameSettings.h"
#include "game/ui/Hint.h"
#include "tests/support/HudBoxes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SourceContent.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::GameObject;

using test::AddDrawn;
using Box = test::ScreenBox;

Box ScreenBox(const GameObject& element) { return test::BoxOnScreen(element); }
std::string Str(const Box& b) { return b.Str(); }

struct ScreenCase {
    int width, height;
    float left = 0, right = 0;  // a notch's inset, in pixels
    std::string Name() const {
        return std::to_string(width) + "x" + std::to_string(height) + (left + right > 0 ? " notched" : "");
    }
};

const ScreenCase kScreens[] = {{1280, 720},      {800, 600},       {1024, 768}, {1680, 720},
                               {1280, 400},      {2400, 1080, 110}, {2960, 1440, 0, 150}};

class HudLayout : public ::testing::Test {
protected:
    /// The game scene (or another with the play screen's HUD) on a screen of that size, play
    /// started: the HUD up, the title gone.
    void Open(const ScreenCase& screen, const std::string& scene = "game") {
        engine_.reset();  // one engine at a time
        engine_ = std::make_unique<engine::Engine>();
        engine::Application::SetDataPath(data.Path());
        engine::Screen::SetSurface(screen.width, screen.height);  // as a window's drawable
        engine::Screen::SetSafeInsets(screen.left, 0, screen.right, 0);
        const engine::Status loaded =
            engine::SceneLoader::LoadFile(engine_->ActiveScene(), test::kContentFolder + "/scenes/" + scene + ".json");
        ASSERT_TRUE(loaded) << loaded.Message();
        if (GameObject* title = GameObject::Find("/Intro")) title->SetActive(false);
        hud = GameObject::Find("/HUD");
        if (hud) hud->SetActive(true);
        Step();
    }
    void Step() { engine_->Step(1.0f / 60); }
    GameObject* Child(const std::string& name) const { return hud->transform.Find(name) ? &hud->transform.Find(name)->gameObject() : nullptr; }

    test::SourceContent content;
    test::TempFolder data{"fl_hud_layout"};
    test::LogCapture log;  // the loading screen, alone, finds no game scene to load
    std::unique_ptr<engine::Engine> engine_;
    GameObject* hud = nullptr;
};

TEST_F(HudLayout, EveryElementIsWholeInTheSafeAreaAndNoneCoversAnotherFrom4to3To21to9) {
    struct Case {
        const char* scene;
        ScreenCase screen;
        // The player's HUD settings: a left hand, a size.
        bool leftHanded = false;
        float hudScale = 1;
    };
    std::vector<Case> cases;
    for (const char* scene : {"game", "test_range", "loading"})  // the range has the fight's HUD too
        for (const ScreenCase& screen : kScreens) cases.push_back({scene, screen});
    for (const ScreenCase& screen : kScreens) {
        cases.push_back({"game", screen, true});
        cases.push_back({"game", screen, true, game::GameSettings::kMinHudScale});
        cases.push_back({"game", screen, false, game::GameSettings::kMinHudScale});
    }
    for (const Case& c : cases) {
        const ScreenCase& screen = c.screen;
        SCOPED_TRACE(std::string(c.scene) + " on " + screen.Name() + (c.leftHanded ? " left-handed" : "") + " HUD x" +
                     std::to_string(c.hudScale));
        Open(screen, c.scene);
        if (HasFatalFailure()) return;
        if (c.leftHanded || c.hudScale != 1) {
            auto* settings = GameObject::Find("/SettingsPanel")->GetComponent<game::GameSettings>();
            settings->values.leftHanded = c.leftHanded;
            settings->values.hudScale = c.hudScale;
            settings->ApplyAll();  // the store untouched: the next case starts as authored
            Step();
        }
        const Box whole{{0, 0}, {float(screen.width), float(screen.height)}};
        const Box safe{{screen.left, 0}, {float(screen.width) - screen.right, float(screen.height)}};

        // Every screen of the scene (title, tutorial, panels, the HUD), laid out shown or not.
        std::vector<engine::Canvas*> canvases;
        for (engine::Transform* root : engine_->ActiveScene().Roots()) {
            std::vector<engine::Canvas*> found;
            root->gameObject().GetComponentsInChildren(found, true);
            for (engine::Canvas* canvas : found)
                if (canvas->renderMode == engine::Canvas::RenderMode::ScreenSpace && canvas->IsRoot()) canvases.push_back(canvas);
        }
        ASSERT_FALSE(canvases.empty());
        for (engine::Canvas* canvas : canvases) {
            canvas->ApplyScreenPlacement();
            const bool isHud = &canvas->gameObject() == hud;
            if (isHud) {
                // The combo message is measured where it slides to.
                GameObject* combo = Child("ComboMessage");
                ASSERT_TRUE(combo);
                combo->transform.SetLocalPosition({game::ComboMeesage::kShownX, combo->transform.LocalPosition().y, 0});
            }
            const auto* bar = isHud ? Child("WeaponSelectParent")->GetComponent<game::WeaponSelectParent>() : nullptr;
            ASSERT_TRUE(!isHud || (bar && bar->border));

            struct Element {
                GameObject* object;
                Box box;
            };
            std::vector<Element> controls;
            for (const engine::Transform* t : canvas->transform().Children()) {
                GameObject& o = t->gameObject();
                const auto* rect = o.GetComponent<engine::RectTransform>();
                if (!rect) continue;  // not an element (the loading screen's loader)
                if (rect->anchorMin != rect->anchorMax) {
                    // A full-screen layer: over the whole screen, and what it holds in the safe area.
                    Box layer;
                    const engine::UiRect r = rect->LocalRect();
                    for (const glm::vec2 corner : {r.min, r.max}) layer.Add(glm::vec2(o.transform.TransformPoint(glm::vec3(corner, 0))));
                    EXPECT_TRUE(whole.Inside(layer)) << o.Path() << " covers only " << Str(layer);
                    for (const engine::Transform* inner : o.transform.Children()) {
                        const Box b = ScreenBox(inner->gameObject());
                        if (!b.Empty()) {
                            EXPECT_TRUE(b.Inside(safe)) << inner->gameObject().Path() << " at " << Str(b);
                        }
                    }
                    continue;
                }
                Box box = ScreenBox(o);
                if (bar && &o == &bar->gameObject()) {
                    // The border frames the chosen button, as its child: measured on each.
                    GameObject& border = *bar->border;
                    engine::Transform* parent = border.transform.Parent();
                    const glm::vec3 at = border.transform.LocalPosition();
                    for (const auto& button : bar->weaponSelects) {
                        border.SetParent(&button->gameObject(), false);
                        border.transform.SetLocalPosition(glm::vec3(0));
                        box.Add(ScreenBox(o));
                    }
                    border.transform.SetParent(parent, false);
                    border.transform.SetLocalPosition(at);
                }
                if (box.Empty()) continue;
                EXPECT_TRUE(box.Inside(safe)) << o.Path() << " at " << Str(box);
                controls.push_back({&o, box});
            }
            if (!isHud) continue;
            // On the HUD, hints share one place and show one at a time (below); nothing else meets.
            for (size_t i = 0; i < controls.size(); ++i)
                for (size_t j = i + 1; j < controls.size(); ++j) {
                    const bool hints = controls[i].object->GetComponent<game::Hint>() && controls[j].object->GetComponent<game::Hint>();
                    if (hints) continue;
                    EXPECT_FALSE(controls[i].box.Overlaps(controls[j].box))
                        << controls[i].object->Path() << " " << Str(controls[i].box) << " and " << controls[j].object->Path() << " "
                        << Str(controls[j].box);
                }
        }
    }
}

TEST_F(HudLayout, TheResultScreensCaptionsPopInWithinTheScreen) {
    for (const ScreenCase& screen : kScreens) {
        SCOPED_TRACE(screen.Name());
        Open(screen);
        GameObject* result = Child("Result");
        ASSERT_TRUE(result);
        result->SetActive(true);
        engine::UiGeometry geometry;
        engine::UiDrawList list;
        const glm::vec2 surface(float(screen.width), float(screen.height));
        int offScreen = 0;
        for (int frame = 0; frame < 90; ++frame) {  // both captions grow from five times their size
            Step();
            geometry.Build(surface, list);
            for (const engine::UiVertex& v : list.vertices)
                if (v.position.x < -0.5f || v.position.y < -0.5f || v.position.x > surface.x + 0.5f || v.position.y > surface.y + 0.5f)
                    ++offScreen;
        }
        EXPECT_EQ(offScreen, 0) << "vertices drawn off the screen";
    }
}

TEST_F(HudLayout, OneHintShowsAtATimeAndTheOthersComeBackInTurn) {
    Open(kScreens[0]);
    struct Case {
        std::vector<std::string> shown;  // in the order the game shows them
        std::vector<std::string> turns;  // which shows, and after it is hidden, which next, ...
    };
    const Case cases[] = {
        {{"Shootenemy", "DodgeABullet"}, {"DodgeABullet", "Shootenemy"}},  // the end of the tutorial
        {{"Shootenemy", "DodgeABullet", "EnemyTargetTuto"}, {"EnemyTargetTuto", "DodgeABullet", "Shootenemy"}},
        {{"ChangeWeaponDesc", "DestroyDesc"}, {"ChangeWeaponDesc", "DestroyDesc"}},
        {{"ShadowDesc", "ChangeWeaponDesc"}, {"ChangeWeaponDesc", "ShadowDesc"}},
    };
    auto graphicsOn = [](const GameObject& o) {
        int on = 0, all = 0;
        std::vector<const GameObject*> stack{&o};
        while (!stack.empty()) {
            const GameObject* at = stack.back();
            stack.pop_back();
            for (const auto& c : at->Components())
                if (const auto* g = dynamic_cast<const engine::Graphic*>(c.get())) ++all, on += g->Enabled();
            for (const engine::Transform* child : at->transform.Children()) stack.push_back(&child->gameObject());
        }
        return std::pair{on, all};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.back());
        for (const std::string& name : c.shown) Child(name)->SetActive(true);
        Step();
        for (const std::string& turn : c.turns) {
            SCOPED_TRACE("turn of " + turn);
            for (const std::string& name : c.shown) {
                GameObject* hint = Child(name);
                if (!hint->ActiveSelf()) continue;
                const auto [on, all] = graphicsOn(*hint);
                ASSERT_GT(all, 0);
                const auto* h = hint->GetComponent<game::Hint>();
                ASSERT_TRUE(h) << name << " is a hint";
                if (name == turn) {
                    EXPECT_TRUE(h->Shown());
                    EXPECT_EQ(on, all) << name << " shows whole";
                } else {
                    EXPECT_FALSE(h->Shown());
                    EXPECT_EQ(on, 0) << name << " waits unseen";
                }
            }
            // A touch where the hints stand reaches the one shown, if it takes touches.
            glm::vec2 centre;
            ASSERT_TRUE(engine::EventSystem::ScreenCenterOf(*Child(turn), centre));
            if (GameObject* hit = engine::EventSystem::Get().Raycast(centre); hit && hit->GetComponentInParent<game::Hint>()) {
                EXPECT_EQ(hit->GetComponentInParent<game::Hint>()->gameObject().name, turn);
            }
            Child(turn)->SetActive(false);
            Step();
        }
        for (const std::string& name : c.shown) {
            const auto [on, all] = graphicsOn(*Child(name));
            EXPECT_EQ(on, all) << name << " is whole for its next show";
        }
    }
}

}  // namespace
