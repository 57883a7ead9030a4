/*
 * Reads bounded numbers from flag text or scenario values and words the error when one is refused.
 * The text readers parse the whole string, the value readers start from a double, and both name
 * the range and what was found. On failure the output is left untouched, so a caller's default
 * survives.
 */
#include "app/runner/NumberReader.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace app {
namespace {

std::string WholeRange(uint64_t max) { return " expects a whole number from 0 to " + std::to_string(max); }
std::string Range(double min, double max) { return " expects a number from " + FormatNumber(min) + " to " + FormatNumber(max); }

std::string Shown(const engine::Value& v) {
    if (v.IsNumber()) return FormatNumber(v.AsNumber());
    if (v.IsString()) return "\"" + v.AsString() + "\"";
    return engine::Value::KindName(v.GetKind());
}

}  // namespace

// %g alone would show 10000000 as "1e+07". The 1e15 bound keeps the cast within long long and
// sends infinity to %g; NaN goes there too, as it equals nothing.
std::string FormatNumber(double x) {
    char text[32];
    if (x == std::floor(x) && std::fabs(x) < 1e15) std::snprintf(text, sizeof text, "%lld", static_cast<long long>(x));
    else std::snprintf(text, sizeof text, "%g", x);
    return text;
}

// The end test refuses "12abc", and a number too big for 64 bits comes back as an error code.
bool ParseWholeNumber(std::string_view name, std::string_view text, uint64_t max, uint64_t& out, std::string& error) {
    uint64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n > max)
        return (error = std::string(name) + WholeRange(max) + ", not \"" + std::string(text) + "\""), false;
    out = n;
    return true;
}

bool ParseNumber(std::string_view name, std::string_view text, double min, double max, double& out, std::string& error) {
    double x = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
    // from_chars takes "inf" and "nan"; the range test below turns both away.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !(x >= min && x <= max))
        return (error = std::string(name) + Range(min, max) + ", not \"" + std::string(text) + "\""), false;
    out = x;
    return true;
}

// A value that is no number becomes -1, which fails the range test below.
bool ReadWholeNumber(std::string_view name, const engine::Value& value, uint64_t max, uint64_t& out, std::string& error) {
    // The range is checked on the double, before the conversion: a cast of an out-of-range number is undefined.
    const double x = value.IsNumber() ? value.AsNumber() : -1;
    if (!(x >= 0 && x <= double(max)) || x != std::floor(x))
        return (error = std::string(name) + WholeRange(max) + ", not " + Shown(value)), false;
    out = x >= 0x1p64 ? UINT64_MAX : uint64_t(x);  // 2^64 itself passes a test against double(UINT64_MAX)
    return true;
}

// Here -1 could lie inside the range, so NaN stands for a value that is no number.
bool ReadNumber(std::string_view name, const engine::Value& value, double min, double max, double& out, std::string& error) {
    const double x = value.IsNumber() ? value.AsNumber() : NAN;
    if (!(x >= min && x <= max)) return (error = std::string(name) + Range(min, max) + ", not " + Shown(value)), false;
    out = x;
    return true;
}

// The fallback is not checked against kMaxFinger.
bool ReadFinger(const engine::Value& step, int fallback, int& finger, std::string& error) {
    uint64_t n = uint64_t(fallback);
    if (const engine::Value* v = step.Find("finger"); v && !ReadWholeNumber("\"finger\"", *v, kMaxFinger, n, error)) return false;
    finger = int(n);
    return true;
}

}  // namespace app
