/*
 * Turns names found in data into components, operations and fields, then calls, reads or writes
 * them through the type's field table. The calls that take an object and a type name first go
 * through Target, which finds the registered type and then the component, and only then look up
 * the operation or field. Scene paths inside a value are resolved by a SceneReadContext that lives
 * for that one call. The Find functions and ResolveOperation fail silently, while the call, read
 * and write functions log what was missing.
 */
#include "engine/core/ComponentCalls.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <string>

namespace engine {
namespace {

// Depth first: the object itself, then each child's whole subtree before the next child, so a
// parent wins over its descendants.
Component* FindInTree(const Transform& t, const ComponentType* type) {
    if (Component* c = FindComponentOfType(t.gameObject(), type)) return c;
    for (const Transform* child : t.Children())
        if (Component* c = FindInTree(*child, type)) return c;
    return nullptr;
}

// Also works for a component whose type is not registered: "?" stands in for the name, so an error
// line can still be built.
std::string NameOf(const Component& c) {
    const ComponentType* type = TypeRegistry::Of(c);
    return (type ? type->name : std::string("?")) + " on " + c.gameObject().Path();
}

const FieldInfo* FindField(const Component& c, std::string_view field) {
    const ComponentType* type = TypeRegistry::Of(c);
    // A registered type may have no field table; that counts as not having the field.
    const FieldInfo* info = type && type->fields ? type->fields->FindField(field) : nullptr;
    if (!info) Log::Error("calls", NameOf(c) + " has no field \"" + std::string(field) + "\"");
    return info;
}

/// The component of `type` on `object`; null, with an error line, when the name is no type or
/// the object has none.
Component* Target(const GameObject& object, std::string_view type) {
    const ComponentType* t = TypeRegistry::Find(type);
    if (!t) {
        Log::Error("calls", "no component type \"" + std::string(type) + "\" (for " + object.Path() + ")");
        return nullptr;
    }
    Component* c = FindComponentOfType(object, t);
    if (!c) Log::Error("calls", object.Path() + " has no " + t->name);
    return c;
}

}  // namespace

// A path that finds nothing gives a null object, not a failed Result; the handle's field reader
// turns the null into its own message.
Result<Object*> SceneReadContext::ResolveObject(const std::string& path) {
    return Engine::Exists() ? GameObject::Find(path) : nullptr;
}

// The first component that passes `test` wins. For handle fields the test is a dynamic_cast, so
// derived types fit here, unlike in FindComponentOfType.
Result<Object*> SceneReadContext::ResolveComponent(const std::string& path, bool (*test)(Object*)) {
    GameObject* o = Engine::Exists() ? GameObject::Find(path) : nullptr;
    if (!o) return nullptr;
    for (const auto& c : o->Components())
        if (test(c.get())) return c.get();
    return nullptr;
}

// `type` must not be null: TypeRegistry::Of can give null for a component, and the comparison
// would then match it. Both callers by name check this first.
Component* FindComponentOfType(const GameObject& object, const ComponentType* type) {
    for (const auto& c : object.Components())
        if (!c->IsDestroyQueued() && TypeRegistry::Of(*c) == type) return c.get();
    return nullptr;
}

Component* FindComponentByType(const GameObject& object, std::string_view type) {
    const ComponentType* t = TypeRegistry::Find(type);
    return t ? FindComponentOfType(object, t) : nullptr;
}

Component* FindComponentByTypeInScene(std::string_view type) {
    const ComponentType* t = TypeRegistry::Find(type);
    if (!t || !Engine::Exists()) return nullptr;
    // Only the active scene is searched; objects in the persistent scene are not found.
    for (const Transform* root : Engine::Get().ActiveScene().Roots())
        if (Component* c = FindInTree(*root, t)) return c;
    return nullptr;
}

bool ResolveOperation(std::string_view qualified, const ComponentType*& type, const MethodInfo*& method, std::string& error) {
    // The last dot splits the name: in "Studio.Door.Open" it is at 11, so the type is characters 0
    // to 10 and the operation starts at 12. ".Open" and "Door." are refused because one half would
    // be empty.
    const size_t dot = qualified.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == qualified.size()) {
        error = "method \"" + std::string(qualified) + "\" is not written as Type.Operation";
        return false;
    }
    const std::string_view typeName = qualified.substr(0, dot), operation = qualified.substr(dot + 1);
    type = TypeRegistry::Find(typeName);
    if (!type) {
        error = "method \"" + std::string(qualified) + "\" names no component type \"" + std::string(typeName) + "\"";
        return false;
    }
    method = type->fields ? type->fields->FindMethod(operation) : nullptr;
    if (!method) {
        error = "component \"" + type->name + "\" has no operation \"" + std::string(operation) + "\"";
        return false;
    }
    return true;
}

bool CallOperation(Component& component, std::string_view method, const Value& argument) {
    const ComponentType* type = TypeRegistry::Of(component);
    const MethodInfo* info = type && type->fields ? type->fields->FindMethod(method) : nullptr;
    if (!info) {
        Log::Error("calls", NameOf(component) + " has no operation \"" + std::string(method) + "\"");
        return false;
    }
    SceneReadContext ctx;
    if (Status called = info->Invoke(&component, argument, ctx); !called) {
        Log::Error("calls", NameOf(component) + "." + std::string(method) + " skipped: argument " + called.Message());
        return false;
    }
    return true;
}

bool CallOperation(GameObject& object, std::string_view type, std::string_view method, const Value& argument) {
    Component* c = Target(object, type);
    // Target has already logged a missing component, so the short circuit keeps it to one error
    // line per call.
    return c && CallOperation(*c, method, argument);
}

std::optional<Value> ReadField(const GameObject& object, std::string_view type, std::string_view field) {
    const Component* c = Target(object, type);
    const FieldInfo* info = c ? FindField(*c, field) : nullptr;
    // Empty means the field was not reached. A handle that points at nothing is different: it
    // comes back as a filled optional holding a null value.
    if (!info) return std::nullopt;
    return info->type.Write(info->Address(static_cast<const void*>(c)));
}

bool WriteField(GameObject& object, std::string_view type, std::string_view field, const Value& value) {
    Component* c = Target(object, type);
    const FieldInfo* info = c ? FindField(*c, field) : nullptr;
    if (!info) return false;
    SceneReadContext ctx;
    // Reads straight into the live component. A handle field is assigned only after its path
    // resolves, so a bad path leaves the old reference in place.
    if (Status read = info->type.Read(info->Address(static_cast<void*>(c)), value, ctx); !read) {
        Log::Error("calls", NameOf(*c) + "." + std::string(field) + " not set: " + read.Message());
        return false;
    }
    return true;
}

}  // namespace engine
