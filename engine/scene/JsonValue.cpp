/*
 * Converts between JSON text and the engine's Value tree by way of nlohmann's ordered_json, which
 * keeps object members in insertion order. Parsing builds the library's tree first and then copies
 * it recursively into Values; writing goes the opposite way.
 */
#include "engine/scene/JsonValue.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

Value FromJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return nullptr;
        case Json::value_t::boolean: return j.get<bool>();
        // Value has one number kind, so integers become doubles too; beyond 2^53 they may be
        // rounded.
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return j.get<double>();
        case Json::value_t::string: return j.get<std::string>();
        case Json::value_t::array: {
            Value::Array a;
            a.reserve(j.size());
            for (const Json& e : j) a.push_back(FromJson(e));
            return a;
        }
        case Json::value_t::object: {
            Value::Object o;
            o.reserve(j.size());
            for (auto it = j.begin(); it != j.end(); ++it) o.emplace_back(it.key(), FromJson(it.value()));
            return o;
        }
        default: return nullptr;
    }
}

Json ToJson(const Value& v) {
    switch (v.GetKind()) {
        case Value::Kind::Null: return nullptr;
        case Value::Kind::Bool: return v.AsBool();
        case Value::Kind::Number: {
            double n = v.AsNumber();
            // Whole numbers go out as integers, so 3.0 prints as 3 and 2.5 stays 2.5. The bound
            // lies just under 2^53, where doubles still hold every integer exactly.
            if (std::isfinite(n) && n == std::floor(n) && std::abs(n) < 9.0e15) return int64_t(n);
            // JSON has no NaN or infinity, so they become null.
            return std::isfinite(n) ? Json(n) : Json(nullptr);
        }
        case Value::Kind::String: return v.AsString();
        case Value::Kind::Array: {
            Json a = Json::array();
            for (const Value& e : v.AsArray()) a.push_back(ToJson(e));
            return a;
        }
        case Value::Kind::Object: {
            Json o = Json::object();
            // A repeated key keeps its first position but takes the last value.
            for (const auto& [k, e] : v.AsObject()) o[k] = ToJson(e);
            return o;
        }
    }
    return nullptr;
}

}  // namespace

// A null result may also be a valid "null" document; error is written only on a parse error, so
// clear it beforehand.
Value ParseJson(std::string_view text, std::string& error) {
    try {
        return FromJson(Json::parse(text.begin(), text.end()));
    } catch (const Json::parse_error& e) {
        error = e.what();
        return nullptr;
    }
}

std::string ToJsonText(const Value& value, int indent) {
    // Invalid UTF-8 is replaced with U+FFFD instead of throwing; a negative indent gives a single
    // line.
    return ToJson(value).dump(indent, ' ', false, Json::error_handler_t::replace);
}

bool ReadTextFile(const std::string& path, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace engine
