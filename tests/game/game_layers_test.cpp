#include "game/GameLayers.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/json/JsonValue.h"
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <string>

using engine::Layers;

namespace {

bool Load(engine::Engine& engine, const std::string& layer, std::string& error) {
    const std::string text = R"({"objects": [{"name": "Cover", "layer": ")" + layer + R"("}]})";
    engine::Value doc = engine::ParseJson(text, error);
    if (!error.empty()) return false;
    const engine::Status loaded = engine::SceneLoader::LoadDocument(engine.ActiveScene(), doc, "cover.json");
    error = loaded.Message();
    return loaded.IsOk();
}

TEST(GameLayers, SceneFilesNameTheGameLayersOnlyOnceTheGameHasRegisteredThem) {
    engine::Engine engine;
    Layers::ResetNames();
    std::string error;
    EXPECT_FALSE(Load(engine, "HiddenObj", error)) << "the engine knows no game layer";
    EXPECT_NE(error.find("names no layer"), std::string::npos) << error;

    game::RegisterGameLayers();
    const std::pair<const char*, int> expected[] = {
        {"Default", 0}, {"Ignore Raycast", 2}, {"UI", 5},     {"Player", 8},   {"HiddenObj", 9},
        {"Enemy", 10},  {"Glass", 11},         {"Fragment", 12}, {"Pickup", 13}, {"HitZone", 14},
    };
    for (const auto& [name, layer] : expected) EXPECT_EQ(Layers::NameToLayer(name), layer) << name;
    error.clear();
    ASSERT_TRUE(Load(engine, "HiddenObj", error)) << error;
    EXPECT_EQ(engine::GameObject::Find("/Cover")->layer, int(game::GameLayer::HiddenObj));

    Layers::ResetNames();
    EXPECT_EQ(Layers::NameToLayer("Player"), -1);
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), Layers::kIgnoreRaycast) << "the engine's own names stay";
}

}  // namespace
