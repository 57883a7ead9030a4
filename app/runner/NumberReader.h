#pragma once
// The one reader of numbers from the command line and scenario files. The whole text (or value) is
// the number, finite and inside the range; anything else is an error naming what was read, so a
// hostile flag or file can neither hang a run nor be read as 0.

#include "engine/core/Value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace app {

/// A number as these errors show it: whole numbers in full, others in %g.
std::string FormatNumber(double x);

/// A whole number in [0, max] from text: digits only, no sign, no spaces.
bool ParseWholeNumber(std::string_view name, std::string_view text, uint64_t max, uint64_t& out, std::string& error);
/// A finite number in [min, max] from text.
bool ParseNumber(std::string_view name, std::string_view text, double min, double max, double& out, std::string& error);

/// The same for a value read from a scenario file.
bool ReadWholeNumber(std::string_view name, const engine::Value& value, uint64_t max, uint64_t& out, std::string& error);
bool ReadNumber(std::string_view name, const engine::Value& value, double min, double max, double& out, std::string& error);

/// The highest finger a scenario step may name.
inline constexpr uint64_t kMaxFinger = 9;
/// A step's "finger": a whole number from 0 to kMaxFinger, `fallback` when the step names none.
bool ReadFinger(const engine::Value& step, int fallback, int& finger, std::string& error);

}  // namespace app
