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
    Result<std::string> text = ReadTextFile(path);
    if (!text) return text.GetStatus();
    return ParseJson(*text).AddContext(path);
}

}  // namespace engine
