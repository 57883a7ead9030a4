/*
 * Checks that layer names in scene text resolve through a name table shared by the whole process:
 * one scene is refused before the game registers its layers and loads afterwards.
 */
#include "game/GameLayers.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "tests/support/JsonText.h"

#include <gtest/gtest.h>

#include <string>

using engine::Layers;

namespace {

// The layer name is pasted into the JSON unescaped, so it must hold no quote or backslash.
engine::Status Load(engine::Engine& engine, const std::string& layer) {
    const std::string text = R"({"objects": [{"name": "Cover", "layer": ")" + layer + R"("}]})";
    return test::LoadSceneText(engine.ActiveScene(), text, "cover.json");
}

TEST(GameLayers, SceneFilesNameTheGameLayersOnlyOnceTheGameHasRegisteredThem) {
    engine::Engine engine;
    // The table is static and outlives any engine, so names registered earlier in the process
    // would make the first load succeed.
    Layers::ResetNames();
    const engine::Status refused = Load(engine, "HiddenObj");
    EXPECT_FALSE(refused) << "the engine knows no game layer";
    EXPECT_NE(refused.Message().find("names no layer"), std::string::npos) << refused.Message();

    game::RegisterGameLayers();
    const std::pair<const char*, int> expected[] = {
        {"Default", 0}, {"Ignore Raycast", 2}, {"UI", 5},     {"Player", 8},   {"HiddenObj", 9},
        {"Enemy", 10},  {"Glass", 11},         {"Fragment", 12}, {"Pickup", 13}, {"HitZone", 14},
    };
    for (const auto& [name, layer] : expected) EXPECT_EQ(Layers::NameToLayer(name), layer) << name;
    const engine::Status loaded = Load(engine, "HiddenObj");
    // Stops the test here on failure, since the next line dereferences the found object unchecked.
    ASSERT_TRUE(loaded) << loaded.Message();
    EXPECT_EQ(engine::GameObject::Find("/Cover")->layer, int(game::GameLayer::HiddenObj));

    Layers::ResetNames();
    EXPECT_EQ(Layers::NameToLayer("Player"), -1);
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), Layers::kIgnoreRaycast) << "the engine's own names stay";
}

}  // namespace
