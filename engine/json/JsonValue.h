#pragma once
// JSON text <-> engine::Value, keeping member order. The only place the JSON library is included.

#include "engine/core/Value.h"

#include <string>
#include <string_view>

namespace engine {

/// Arrays and objects nested deeper than this are refused while parsing, so nothing that walks a
/// Value recursively can run out of stack on a hostile file.
inline constexpr int kMaxJsonDepth = 256;

/// Parses JSON text; on failure returns null and sets `error` (with the position), on success clears it.
Value ParseJson(std::string_view text, std::string& error);
/// Writes a value as JSON text; indent < 0 writes it on one line.
std::string ToJsonText(const Value& value, int indent = 2);
/// Reads a whole file; false (and `error`) when it cannot be opened or read (a directory, say).
bool ReadTextFile(const std::string& path, std::string& out, std::string& error);

}  // namespace engine
