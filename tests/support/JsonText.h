#pragma once
// JSON written inline in tests, scenes built from it, and the state dumps the headless runner writes.

#include "engine/core/Value.h"
#include "engine/json/JsonValue.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace test {

/// Parses JSON written in a test; text that does not parse fails the test and reads as null.
inline engine::Value Json(std::string_view text) {
    engine::Result<engine::Value> v = engine::ParseJson(text);
    EXPECT_EQ(v.Message(), "") << text;
    return v.ValueOr(engine::Value());
}

/// Builds and activates a scene written as JSON text, as the loader does a file named `fileName`;
/// a failure when the text does not parse or the scene is refused.
inline engine::Status LoadSceneText(engine::Scene& scene, std::string_view json, const std::string& fileName = "inline") {
    const engine::Result<engine::Value> document = engine::ParseJson(json);
    if (!document) return document.GetStatus();
    return engine::SceneLoader::LoadDocument(scene, *document, fileName);
}

/// Reads and parses a state dump file; false (and `error`) when it cannot be read or parsed.
inline bool ReadDump(const std::string& path, engine::Value& dump, std::string& error) {
    const engine::Result<engine::Value> read = engine::ReadJsonFile(path);
    error = read.Message();
    if (read) dump = *read;
    return read.IsOk();
}

/// The snapshot of a state dump written under `label`; a test failure and an empty value when the
/// dump has none.
inline const engine::Value& DumpSnapshot(const engine::Value& dump, std::string_view label) {
    if (const engine::Value* snapshots = dump.Find("snapshots"); snapshots && snapshots->IsArray())
        for (const engine::Value& s : snapshots->AsArray())
            if (const engine::Value* l = s.Find("label"); l && l->IsString() && l->AsString() == label) return s;
    ADD_FAILURE() << "no snapshot " << label;
    static const engine::Value none;
    return none;
}

}  // namespace test
