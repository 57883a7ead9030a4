#pragma once
// A JSON file read and parsed in one step, for every loader of content and tool files.

#include "engine/core/Status.h"
#include "engine/core/Value.h"
#include "engine/json/JsonValue.h"

#include <string>
#include <utility>

namespace engine {

/// The document in `path`, members in the order of the text. A failure names the file: "cannot
/// open <path>", "cannot read <path>: it is a directory", "<path>: <what the parser found>".
inline Result<Value> ReadJsonFile(const std::string& path) {
    std::string text, error;
    if (!ReadTextFile(path, text, error)) return Status::Failure(std::move(error));
    Value document = ParseJson(text, error);
    if (!error.empty()) return Status::Failure(std::move(error)).AddContext(path);
    return document;
}

}  // namespace engine
