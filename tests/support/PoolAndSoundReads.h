#pragma once
// What a test reads back from the game's object pool and sound player: the instances the pool made
// and those in use, a tag's template, and the effects played on the test audio (MakeTestAudio).

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/combat/ObjectPooler.h"
#include "game/services/AudioManager.h"

#include <string>
#include <vector>

namespace test {

/// The instances of `tag` the pool has made so far, in use or not.
inline size_t PoolMade(const game::ObjectPooler& pool, const std::string& tag) {
    const auto it = pool.poolDictionary.find(tag);
    return it == pool.poolDictionary.end() ? 0 : it->second.size();
}

/// The pool's instances of `tag` in use (active in the hierarchy), oldest first.
inline std::vector<engine::GameObject*> PoolInUse(const game::ObjectPooler& pool, const std::string& tag) {
    std::vector<engine::GameObject*> out;
    const auto it = pool.poolDictionary.find(tag);
    if (it == pool.poolDictionary.end()) return out;
    for (size_t i = 0; i < it->second.size(); ++i)
        if (engine::GameObject* o = it->second[i].Get(); o && o->ActiveInHierarchy()) out.push_back(o);
    return out;
}

/// The template the pool copies for `tag`; null when it has none.
inline engine::GameObject* PoolTemplate(const game::ObjectPooler& pool, const std::string& tag) {
    for (const auto& p : pool.pools)
        if (p.tag == tag) return p.objectTemplate.Get();
    return nullptr;
}

/// The effects `audio` has played so far, in order, told apart by their clips (each effect has a
/// clip of its own, as MakeTestAudio makes them).
inline std::vector<game::AudioManager::EffectClips> PlayedEffects(const game::AudioManager& audio) {
    std::vector<game::AudioManager::EffectClips> out;
    for (int i = 0; i < audio.order; ++i)
        for (size_t e = 0; e < audio.effectClip.size(); ++e)
            if (audio.effectSources[size_t(i)]->Clip() == audio.effectClip[e]) out.push_back(game::AudioManager::EffectClips(e));
    return out;
}

}  // namespace test
