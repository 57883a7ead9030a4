#pragma once
// Pieces the game's component tests build their small scenes from, and read them back by.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/GameLayers.h"
#include "game/combat/ObjectPooler.h"
#include "game/progression/SaveManager.h"
#include "game/services/AudioManager.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace test {

/// The worlds of the game scene's stages as content/stages sets them (map, light, city, a fade to
/// the next): the first city's up to stage 8, for the tests that build the scene's managers by hand.
inline constexpr std::array<game::SaveManager::StageWorld, 23> kGameStageWorlds = {{
    {0, 0, 0, false}, {0, 0, 0, false}, {0, 0, 0, false}, {0, 0, 0, false}, {0, 0, 0, false}, {0, 0, 0, false},
    {0, 0, 0, false}, {0, 0, 0, false, true}, {0, 0, 0, true},  {1, 1, 1, false}, {1, 1, 1, true},  {1, 2, 1, false},
    {1, 2, 1, false}, {1, 2, 1, true},  {1, 2, 1, true},  {1, 3, 1, false}, {1, 3, 1, false}, {1, 3, 1, true},
    {1, 3, 1, false}, {1, 3, 1, true},  {1, 1, 1, true},  {1, 3, 1, true},  {1, 3, 1, false},
}};

/// The game's sound player with 64 effect players and the sixteen effects as short quiet clips, so
/// that which effect played can be read back from the players.
inline game::AudioManager* MakeTestAudio() {
    engine::GameObject* root = engine::GameObject::Create("AudioManager");
    auto* audio = root->AddComponent<game::AudioManager>();
    for (int i = 0; i < 64; ++i)
        audio->effectSources.emplace_back(engine::GameObject::Create("Effect" + std::to_string(i), root)->AddComponent<engine::AudioSource>());
    for (int i = 0; i < 16; ++i)
        audio->effectClip.push_back(engine::AudioClip::FromFloat("effect" + std::to_string(i), 48000, 1, std::vector<float>(480, 0.1f)));
    return audio;
}

/// The effects `audio` (made by MakeTestAudio) has played so far, in order.
inline std::vector<game::AudioManager::EffectClips> PlayedEffects(const game::AudioManager& audio) {
    std::vector<game::AudioManager::EffectClips> out;
    for (int i = 0; i < audio.order; ++i)
        for (size_t e = 0; e < audio.effectClip.size(); ++e)
            if (audio.effectSources[size_t(i)]->Clip() == audio.effectClip[e]) out.push_back(game::AudioManager::EffectClips(e));
    return out;
}

/// The object pool with one empty template per tag.
inline game::ObjectPooler* MakeTestPool(std::span<const char* const> tags) {
    engine::Scene& scene = engine::Engine::Get().ActiveScene();
    return engine::GameObject::Create("ObjectPooler")->AddComponent<game::ObjectPooler>([&](game::ObjectPooler& p) {
        for (const char* tag : tags)
            p.pools.push_back({tag, engine::Handle(scene.CreateObject(std::string("fx.") + tag, &scene.Templates()))});
    });
}

/// The instances the pool has made of `tag`, in use or not, oldest first.
inline std::vector<engine::GameObject*> PoolInstances(const game::ObjectPooler& pool, const std::string& tag) {
    std::vector<engine::GameObject*> out;
    auto it = pool.poolDictionary.find(tag);
    if (it == pool.poolDictionary.end()) return out;
    for (size_t i = 0; i < it->second.size(); ++i)
        if (engine::GameObject* o = it->second[i].Get()) out.push_back(o);
    return out;
}

/// The instances of `tag` the pool has made so far, in use or not.
inline size_t PoolMade(const game::ObjectPooler& pool, const std::string& tag) {
    const auto it = pool.poolDictionary.find(tag);
    return it == pool.poolDictionary.end() ? 0 : it->second.size();
}

/// The pool's instances of `tag` in use (active in the hierarchy), oldest first.
inline std::vector<engine::GameObject*> PoolInUse(const game::ObjectPooler& pool, const std::string& tag) {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* o : PoolInstances(pool, tag))
        if (o->ActiveInHierarchy()) out.push_back(o);
    return out;
}

/// The template the pool copies for `tag`; null when it has none.
inline engine::GameObject* PoolTemplate(const game::ObjectPooler& pool, const std::string& tag) {
    for (const auto& p : pool.pools)
        if (p.tag == tag) return p.objectTemplate.Get();
    return nullptr;
}

/// The game scene's main camera at `position`: tagged "MainCamera", with its blender.
inline engine::Camera* MakeMainCamera(const glm::vec3& position = glm::vec3(0)) {
    engine::GameObject* main = engine::GameObject::Create("Main Camera");
    main->tag = "MainCamera";
    main->transform.SetPosition(position);
    auto* camera = main->AddComponent<engine::Camera>();
    main->AddComponent<engine::CameraBrain>();
    return camera;
}

/// The player's object at the origin as the game scene has it: on the "Player" layer, with the
/// camera-shake source and its trigger volume (1 × 2 × 1, standing on the origin).
inline engine::GameObject* MakePlayerObject() {
    engine::GameObject* o = engine::GameObject::Create("Player");
    o->layer = int(game::GameLayer::Player);
    o->AddComponent<engine::ImpulseSource>();
    o->AddComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
        b.isTrigger = true;
        b.size = {1, 2, 1};
        b.center = {0, 1, 0};
    });
    return o;
}

/// Whether `rotation` is the turn the Euler angles `euler` name, whichever angles name it.
inline bool SameTurn(const glm::quat& rotation, const glm::vec3& euler) {
    return std::abs(glm::dot(rotation, engine::Transform::FromEuler(euler))) > 1 - 1e-5f;
}

}  // namespace test
