#pragma once
// JSON text <-> engine::Value, keeping member order. The only place the JSON library is included.

#include "engine/core/Status.h"
#include "engine/core/Value.h"

#include <string>
#include <string_view>

namespace engine {

/// Arrays and objects nested deeper than this are refused while parsing, so nothing that walks a
/// Value recursively can run out of stack on a hostile file.
inline constexpr int kMaxJsonDepth = 256;

/// Parses JSON text; a failure says what the parser found and where ("parse error at line 2, column 11: ...").
Result<Value> ParseJson(std::string_view text);
/// Writes a value as JSON text; indent < 0 writes it on one line.
std::string ToJsonText(const Value& value, int indent = 2);
/// Reads a whole file; a failure naming it when it cannot be opened or read ("cannot open <path>",
/// "cannot read <path>: it is a directory").
Result<std::string> ReadTextFile(const std::string& path);

}  // namespace engine
