#pragma once
// The pieces of a firing position as the game scene has them, for tests that build one: each adds
// one piece, so a test takes only what it exercises and names the rest nowhere. With
// MakePlayerObject and MakeMainCamera (GameFixtures.h) they make the player's side; the enemies'
// side is the groups of empty stand-ins a tally counts or real enemies a test adds itself.

#include "engine/camera/ThirdPersonFollow.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/physics/BoxCollider.h"
#include "game/GameLayers.h"
#include "game/enemies/EnemyParent.h"
#include "game/enemies/HiddenOBJ.h"
#include "game/enemies/HideObjects.h"
#include "game/player/Player.h"
#include "game/ui/DisableTimer.h"

#include <glm/vec3.hpp>

#include <string>

namespace test::firing {

/// The player's weapon models under `body` ("Model0"…), each with its muzzle ("Muzzle") at
/// `firstMuzzle`, 0.1 further along Z per weapon; with a muzzle flash ("MuzzleFlash", off) that
/// switches itself off `flashSeconds` after it shows when that is above 0. Call it while the
/// player's fields are set.
inline void Weapons(game::Player& p, engine::GameObject& body, glm::vec3 firstMuzzle, float flashSeconds = 0) {
    using engine::GameObject;
    for (int i = 0; i < game::Player::kWeaponCount; ++i) {
        GameObject* model = GameObject::Create("Model" + std::to_string(i), &body);
        GameObject* muzzle = GameObject::Create("Muzzle", model);
        muzzle->transform.SetLocalPosition(firstMuzzle + glm::vec3(0, 0, 0.1f * float(i)));
        if (flashSeconds > 0) {
            GameObject* flash = GameObject::Create("MuzzleFlash", muzzle);
            flash->SetActive(false);
            flash->AddComponent<game::DisableTimer>()->delay = flashSeconds;
        }
        p.weaponObjects.emplace_back(model);
        p.bulletPos.emplace_back(muzzle);
    }
}

/// Three stray targets ("Dummy0"…) above and behind the player's body, where shots that are not
/// aimed fly. Call it while the player's fields are set.
inline void StrayTargets(game::Player& p, engine::GameObject& body) {
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* dummy = engine::GameObject::Create("Dummy" + std::to_string(i), &body);
        dummy->transform.SetLocalPosition({float(i) - 1, 3, -2});
        p.dummyTargets.push_back(engine::Handle(dummy));
    }
}

/// The camera the player aims through.
struct AimCamera {
    engine::GameObject* object = nullptr;
    engine::VirtualCamera* camera = nullptr;
    engine::ThirdPersonFollow* body = nullptr;
};

/// The aim camera as the scene has it ("ShoulderCam"): off until the aim, then above every stage
/// camera (priority 20), its body at the shoulder. Off, so its fields may still be set before it wakes.
inline AimCamera ShoulderCamera() {
    AimCamera aim;
    aim.object = engine::GameObject::Create("ShoulderCam");
    aim.object->SetActive(false);
    aim.camera = aim.object->AddComponent<engine::VirtualCamera>([](engine::VirtualCamera& v) { v.priority = 20; });
    aim.body = aim.object->AddComponent<engine::ThirdPersonFollow>();
    return aim;
}

/// How a cover is made.
enum class CoverKind {
    Marker,  // the cover component alone
    Solid,   // on the "HiddenObj" layer, with a volume of its own and a sandbag child with another
};

/// `count` covers ("Cover0"…), one per stage, under `holder` with its HideObjects.
inline game::HideObjects* Covers(engine::GameObject& holder, int count, CoverKind kind) {
    using engine::GameObject;
    auto* covers = holder.AddComponent<game::HideObjects>();
    for (int s = 0; s < count; ++s) {
        GameObject* o = GameObject::Create("Cover" + std::to_string(s), &holder);
        if (kind == CoverKind::Solid) {
            o->layer = int(game::GameLayer::HiddenObj);
            o->AddComponent<engine::BoxCollider>();
            GameObject::Create("Sandbag", o)->AddComponent<engine::BoxCollider>();
        }
        covers->hiddens.emplace_back(o->AddComponent<game::HiddenOBJ>());
    }
    return covers;
}

/// Stage `stage`'s group ("Group<stage>", active or not) of `size` empty stand-ins
/// ("Enemy<stage>.<i>") under `under` (a root when null), listed last in `parent`.
inline engine::GameObject* Group(game::EnemyParent& parent, engine::GameObject* under, int stage, int size, bool active) {
    using engine::GameObject;
    const std::string n = std::to_string(stage);
    GameObject* group = GameObject::Create("Group" + n, under);
    group->SetActive(active);
    for (int e = 0; e < size; ++e) GameObject::Create("Enemy" + n + "." + std::to_string(e), group);
    parent.enemies.emplace_back(group);
    return group;
}

}  // namespace test::firing
