/*
 * Implements the lookups and edits of a JSON-shaped value; objects are plain member lists searched
 * from the front, so lookup time grows with member count.
 */
#include "engine/core/Value.h"

namespace engine {

const Value* Value::Find(std::string_view key) const {
    if (!IsObject()) return nullptr;
    for (const Member& m : AsObject())
        if (m.first == key) return &m.second;
    return nullptr;
}

Value& Value::Set(std::string_view key, Value value) {
    if (IsNull()) data_ = Object{};
    // On a value that is neither null nor an object, AsObject() throws std::bad_variant_access.
    // The returned reference lasts only until a later append reallocates the list.
    for (Member& m : AsObject())
        if (m.first == key) return m.second = std::move(value);
    AsObject().emplace_back(std::string(key), std::move(value));
    return AsObject().back().second;
}

void Value::Push(Value value) {
    if (IsNull()) data_ = Array{};
    AsArray().push_back(std::move(value));
}

const char* Value::KindName(Kind kind) {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return "a boolean";
        case Kind::Number: return "a number";
        case Kind::String: return "a string";
        case Kind::Array: return "an array";
        case Kind::Object: return "an object";
    }
    return "?";
}

}  // namespace engine
