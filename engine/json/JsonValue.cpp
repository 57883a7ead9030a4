#include "engine/json/JsonValue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// "line 3, column 7" for a byte offset into the text.
std::string Where(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') ++line, lineStart = i + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// The offset of the bracket that opens nesting level `depth`; only used on text that parsed
// cleanly up to there, so strings and their escapes are all that need skipping.
size_t OpeningOfLevel(std::string_view text, int depth) {
    bool inString = false, escaped = false;
    int level = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++level == depth) return i;
        } else if (c == ']' || c == '}') {
            --level;
        }
    }
    return text.size();
}

// The library's "[json.exception.parse_error.101] parse error at ..." without the bracketed kind.
std::string WithoutKind(const char* what) {
    std::string_view w(what);
    if (w.starts_with("[json.exception.")) {
        size_t end = w.find("] ");
        if (end != std::string_view::npos) w.remove_prefix(end + 2);
    }
    return std::string(w);
}

// Builds the Value straight from the parser's events: no intermediate tree, no recursion, and the
// nesting limit is enforced before a level is opened.
class ValueBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit ValueBuilder(std::string_view text) : text_(text) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool b) { return Put(b); }
    bool number_integer(number_integer_t n) { return Put(double(n)); }
    bool number_unsigned(number_unsigned_t n) { return Put(double(n)); }
    bool number_float(number_float_t n, const string_t&) { return Put(double(n)); }
    bool string(string_t& s) { return Put(std::move(s)); }
    bool binary(binary_t&) { return Fail("binary values are not JSON"); }
    bool start_object(size_t) { return Open(Value::MakeObject()); }
    bool key(string_t& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(size_t) { return Open(Value::MakeArray()); }
    bool end_array() { return Close(); }
    bool parse_error(size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        // Syntax errors carry their position already; a number overflow does not: name where it starts.
        std::string what = WithoutKind(e.what());
        if (e.id == 406) what += " at " + Where(text_, position - std::min(position, token.size()));
        return Fail(what);
    }

    Value& Result() { return root_; }
    const std::string& Error() const { return error_; }

private:
    bool Put(Value v) {
        Place(std::move(v));
        return true;
    }
    Value* Place(Value v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Level& level = open_.back();
        Value& parent = *level.container;
        if (parent.IsArray()) {
            parent.AsArray().push_back(std::move(v));
            return &parent.AsArray().back();
        }
        // A repeated key keeps its first place and its last value. Large objects find their keys
        // through an index: a linear search per member made a body of many members quadratic.
        Value::Object& members = parent.AsObject();
        if (level.keys.empty() && members.size() < kIndexFrom) return &parent.Set(key_, std::move(v));
        if (level.keys.empty())
            for (size_t i = 0; i < members.size(); ++i) level.keys.emplace(members[i].first, i);
        auto [at, fresh] = level.keys.try_emplace(key_, members.size());
        if (!fresh) return &(members[at->second].second = std::move(v));
        members.emplace_back(std::move(key_), std::move(v));
        return &members.back().second;
    }
    bool Open(Value container) {
        if (int(open_.size()) == kMaxJsonDepth) {
            const size_t at = OpeningOfLevel(text_, kMaxJsonDepth + 1);
            return Fail("nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels at " + Where(text_, at));
        }
        // Only the innermost open container grows, so pointers to the outer ones stay valid.
        open_.push_back(Level{Place(std::move(container)), {}});
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }
    bool Fail(std::string what) {
        if (error_.empty()) error_ = std::move(what);
        return false;
    }

    std::string_view text_;
    Value root_;
    struct Level {
        Value* container;
        std::unordered_map<std::string, size_t> keys;  // member positions, once an object is large
    };
    static constexpr size_t kIndexFrom = 32;
    std::vector<Level> open_;
    std::string key_, error_;
};

Json ToJson(const Value& v) {
    switch (v.GetKind()) {
        case Value::Kind::Null: return nullptr;
        case Value::Kind::Bool: return v.AsBool();
        case Value::Kind::Number: {
            double n = v.AsNumber();
            if (std::isfinite(n) && n == std::floor(n) && std::abs(n) < 9.0e15) return int64_t(n);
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
            for (const auto& [k, e] : v.AsObject()) o[k] = ToJson(e);
            return o;
        }
    }
    return nullptr;
}

}  // namespace

Result<Value> ParseJson(std::string_view text) {
    ValueBuilder builder(text);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const Json::exception& e) {  // the events above throw nothing; this is a last guard
        return Status::Failure(WithoutKind(e.what()));
    }
    if (!ok) return Status::Failure(builder.Error().empty() ? "unreadable JSON" : builder.Error());
    return std::move(builder.Result());
}

std::string ToJsonText(const Value& value, int indent) {
    return ToJson(value).dump(indent, ' ', false, Json::error_handler_t::replace);
}

Result<std::string> ReadTextFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return Status::Failure("cannot read " + path + ": it is a directory");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Status::Failure("cannot open " + path);
    std::string out;
    char buffer[1 << 14];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, f)) out.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return Status::Failure("cannot read " + path);
    return out;
}

}  // namespace engine
