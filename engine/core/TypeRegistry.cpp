/*
 * Keeps component types in two process-wide indexes, by name and by C++ type, and moves field
 * tables to and from Value objects. Add fills both indexes; the lookups return pointers into the
 * name map, or null for an unknown type. TypeFields walks an object's members or its own field
 * list and leaves each conversion to the field's type, such as the rotation one at the end.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/Component.h"

#include <cmath>
#include <map>
#include <typeindex>
#include <unordered_map>

namespace engine {
namespace {

struct Tables {
    // Map nodes stay put as others are added, so byType and callers can hold pointers to the
    // entries. The transparent comparator lets a string_view be looked up without building a
    // string.
    std::map<std::string, ComponentType, std::less<>> byName;
    std::unordered_map<std::type_index, const ComponentType*> byType;
};

Tables& GetTables() {
    static Tables tables;
    return tables;
}

}  // namespace

const ComponentType* TypeRegistry::Find(std::string_view name) {
    auto& t = GetTables().byName;
    auto it = t.find(name);
    return it == t.end() ? nullptr : &it->second;
}

const ComponentType* TypeRegistry::Find(const std::type_info& type) {
    auto& t = GetTables().byType;
    auto it = t.find(std::type_index(type));
    return it == t.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> TypeRegistry::All() {
    std::vector<const ComponentType*> out;
    for (const auto& [name, type] : GetTables().byName) out.push_back(&type);
    return out;
}

const ComponentType* TypeRegistry::Of(const Component& component) { return Find(typeid(component)); }

bool TypeRegistry::Add(ComponentType type, const std::type_info& info) {
    Tables& t = GetTables();
    std::string name = type.name;
    // A taken name keeps its first entry; emplace does not overwrite it.
    auto [it, added] = t.byName.emplace(name, std::move(type));
    t.byType[std::type_index(info)] = &it->second;
    return added;
}

// The value must be an object, or AsObject throws. Fields without a key keep their contents.
// Reading stops at the first failure, with the fields before it already written.
Status TypeFields::Read(void* owner, const Value& value, ReadContext& ctx, std::string_view skip) const {
    for (const auto& [key, v] : value.AsObject()) {
        if (key == skip) continue;
        const FieldInfo* f = FindField(key);
        if (!f) return Status::Failure("unknown field \"" + key + "\"");
        if (Status read = f->type.Read(f->Address(owner), v, ctx); !read)
            return Status::Failure("field \"" + key + "\" " + read.Message(), read.Detail());
    }
    return Status::Success();
}

Value TypeFields::Write(const void* owner) const {
    Value out = Value::MakeObject();
    for (const auto& f : fields) out.Set(f->name, f->type.Write(f->Address(owner)));
    return out;
}

}  // namespace engine

#include "engine/core/Transform.h"

#include <glm/gtc/quaternion.hpp>

namespace engine {

// Infinity passes, as floor returns it unchanged; NaN fails because it equals nothing.
bool IsWholeNumber(double n) { return n == std::floor(n); }
// Infinity and NaN give false here: only finite numbers count as too large.
bool IsBeyondFloat(double n, double max) { return std::isfinite(n) && std::abs(n) > max; }

// Rotations are written as Euler angles in degrees; four numbers are read as a quaternion (w, x, y, z).
Status FieldTypeOf<glm::quat>::Read(void* f, const Value& v, ReadContext&) const {
    if (!v.IsArray() || (v.AsArray().size() != 3 && v.AsArray().size() != 4))
        return Status::Failure("expects Euler angles (3 numbers) or a quaternion (4 numbers)");
    float n[4] = {};
    for (size_t i = 0; i < v.AsArray().size(); ++i) {
        if (!v.AsArray()[i].IsNumber()) return Status::Failure("expects numbers");
        n[i] = float(v.AsArray()[i].AsNumber());
    }
    *static_cast<glm::quat*>(f) = v.AsArray().size() == 3 ? Transform::FromEuler({n[0], n[1], n[2]})
                                                          : glm::normalize(glm::quat(n[0], n[1], n[2], n[3]));
    return Status::Success();
}

void FieldTypeOf<glm::quat>::Copy(void* dst, const void* src, const CopyContext&) const {
    *static_cast<glm::quat*>(dst) = *static_cast<const glm::quat*>(src);
}

Value FieldTypeOf<glm::quat>::Write(const void* f) const {
    // A rotation read from four numbers is written as three angles, and angles may come back in
    // another form: (120, 0, 0) becomes about (60, 180, 180), the same rotation.
    glm::vec3 e = Transform::ToEuler(*static_cast<const glm::quat*>(f));
    return Value::Array{double(e.x), double(e.y), double(e.z)};
}

}  // namespace engine
