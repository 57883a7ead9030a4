#pragma once
// The play screen's HUD as the game scene sets it up: the HUD manager with ten hearts, the heal-ad
// button, the ammunition text, the reload prompt, the good badge, the zoom slider and the hints; the
// weapon bar with its five buttons (background, picture on child 0, ad badge on child 2, count
// label) and the border; the player with its aim camera body and per-stage zooms; the ads gateway.
// Components are real; the engine, the store and the ad service are those of the running Engine.

#include "engine/camera/ThirdPersonFollow.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/services/Advertising.h"
#include "engine/services/AlertDialog.h"
#include "engine/services/Analytics.h"
#include "engine/services/LocalAdProvider.h"
#include "engine/store/EventLog.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/combat/WeaponSelect.h"
#include "game/combat/WeaponSelectParent.h"
#include "game/player/CamRotation.h"
#include "game/player/Player.h"
#include "game/services/AdWithEMPro.h"
#include "game/ui/UIManager.h"
#include "tests/support/TempFolder.h"

#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace test {

struct HudScene {
    /// Each button's background colour as the scene sets it.
    static constexpr glm::vec4 kButtonColor{0.2f, 0.3f, 0.4f, 0.8f};

    /// The game's files (analytics log, save store) go to `dataFolder`, or to a temporary folder of its own.
    explicit HudScene(const std::string& dataFolder = {}) {
        using namespace engine;
        Application::SetDataPath(dataFolder.empty() ? data.Path() : dataFolder);
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* hud = GameObject::Create("HUD", canvas);
        hud->SetActive(false);  // the fields are set before the manager wakes
        ui = hud->AddComponent<game::UIManager>();
        for (int i = 0; i < 10; ++i) ui->hearts.emplace_back(GameObject::Create("Heart" + std::to_string(i), hud));
        ui->healAd = Handle(GameObject::Create("HealAd", hud));
        ui->changeWeaponDesc = Handle(GameObject::Create("ChangeWeaponDesc", hud));
        ui->bulletText = Handle(GameObject::Create("BulletText", hud)->AddComponent<Text>());
        ui->reloadText = Handle(GameObject::Create("ReloadText", hud));
        ui->reloadText->transform.SetLocalScale({0, 1, 1});
        ui->good = Handle(GameObject::Create("Good", hud));
        ui->good->SetActive(false);
        slider = GameObject::Create("ZoomSlider", hud)->AddComponent<Slider>();
        slider->minValue = 1;
        slider->maxValue = 10;
        slider->onValueChanged.AddListener([this](const Value& v) { sliderValues.push_back(float(v.AsNumber())); });
        ui->slider = Handle(slider);

        GameObject* barObject = GameObject::Create("WeaponBar", hud);
        bar = barObject->AddComponent<game::WeaponSelectParent>();
        border = GameObject::Create("Border", barObject);
        border->transform.SetLocalPosition({30, 40, 0});
        border->transform.SetLocalScale(glm::vec3(1.1f));
        bar->border = Handle(border);
        for (int w = 0; w < game::Player::kWeaponCount; ++w) {
            GameObject* b = GameObject::Create("Weapon" + std::to_string(w), barObject);
            b->AddComponent<Image>()->color = kButtonColor;
            GameObject::Create("Picture", b)->AddComponent<Image>();
            GameObject::Create("Shine", b);
            GameObject* badge = GameObject::Create("AdBadge", b);
            Text* label = GameObject::Create("Count", b)->AddComponent<Text>();
            buttons.push_back(b->AddComponent<game::WeaponSelect>([&](game::WeaponSelect& s) {
                s.weaponType = game::WeaponSelect::WeaponType(w);
                s.textMesh = Handle(label);
                s.adButton = Handle(badge);
            }));
            bar->weaponSelects.emplace_back(buttons.back());
        }
        ui->weaponSelectParent = Handle(bar);

        // The player's frame steps are not under test here: its object stays inactive, and the HUD
        // reaches it through its shared instance.
        GameObject* playerObject = GameObject::Create("Player");
        playerObject->SetActive(false);
        camRotation = playerObject->AddComponent<game::CamRotation>();
        for (int s = 0; s < 23; ++s) camRotation->zoomValue.push_back(1 + s % 9);
        GameObject* aimCam = GameObject::Create("AimCam", playerObject);
        aimBody = aimCam->AddComponent<ThirdPersonFollow>();
        player = playerObject->AddComponent<game::Player>([&](game::Player& p) {
            p.camRotation = Handle(camRotation);
            p.aimtransposer = Handle(aimBody);
        });
        if (!game::Player::instance) game::Player::instance = Handle(player);

        ads = GameObject::Create("Ads")->AddComponent<game::AdWithEMPro>();
        hud->SetActive(true);
    }

    engine::LocalAdProvider& Provider() { return *engine::Engine::Get().GetSystem<engine::Advertising>().Local(); }
    const std::deque<engine::Alert>& Alerts() { return engine::Engine::Get().GetSystem<engine::AlertDialog>().History(); }
    int64_t Events(std::string_view name) { return engine::Engine::Get().GetSystem<engine::Analytics>().LocalLog().Count(name); }
    game::WeaponSelect& Button(int weapon) { return *buttons[size_t(weapon)]; }
    engine::GameObject& Badge(int weapon) { return *buttons[size_t(weapon)]->gameObject().GetChild(2); }
    engine::Image& Background(int weapon) { return *buttons[size_t(weapon)]->GetComponent<engine::Image>(); }
    engine::Image& Picture(int weapon) { return *buttons[size_t(weapon)]->gameObject().GetChild(0)->GetComponent<engine::Image>(); }
    const std::string& Label(int weapon) { return buttons[size_t(weapon)]->textMesh->text; }
    int ActiveHearts() const { return ui->ActiveHearts(); }

    /// Runs the engine for `seconds` of real time in frames of 1/60 s.
    static void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) engine::Engine::Get().Step(1.0f / 60);
    }

    TempFolder data{"fl_hud"};
    game::UIManager* ui = nullptr;
    engine::Slider* slider = nullptr;
    std::vector<float> sliderValues;
    game::WeaponSelectParent* bar = nullptr;
    engine::GameObject* border = nullptr;
    std::vector<game::WeaponSelect*> buttons;
    game::CamRotation* camRotation = nullptr;
    engine::ThirdPersonFollow* aimBody = nullptr;
    game::Player* player = nullptr;
    game::AdWithEMPro* ads = nullptr;
};

}  // namespace test
