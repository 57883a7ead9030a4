#pragma once
// Pieces the game's component tests build their small scenes from.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/combat/ObjectPooler.h"
#include "game/services/AudioManager.h"

#include <span>
#include <string>
#include <vector>

namespace test {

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

/// The object pool with one empty template per tag.
inline game::ObjectPooler* MakeTestPool(std::span<const char* const> tags) {
    engine::Scene& scene = engine::Engine::Get().ActiveScene();
    return engine::GameObject::Create("ObjectPooler")->AddComponent<game::ObjectPooler>([&](game::ObjectPooler& p) {
        for (const char* tag : tags)
            p.pools.push_back({tag, engine::Handle(scene.CreateObject(std::string("fx.") + tag, &scene.Templates()))});
    });
}

}  // namespace test
