#pragma once
// Reaching a component by the name its type is registered under: calling one of its operations,
// reading or writing one of its fields. Only for names that come from data (scene bindings,
// scenario steps); code calls components through their C++ types. A name that reaches nothing (a
// type that is not registered, an object without that component, an operation or field the type
// does not have) is an error, logged once per call under "calls".

#include "engine/core/Fields.h"
#include "engine/core/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Component;
class GameObject;
struct ComponentType;

/// Resolves object and component references (scene paths) against the loaded scenes; none without an engine.
class SceneReadContext final : public ReadContext {
public:
    Result<Object*> ResolveObject(const std::string& path) override;
    Result<Object*> ResolveComponent(const std::string& path, bool (*test)(Object*)) override;
};

/// The first component on `object` of exactly `type` and not queued for destruction; null when none.
Component* FindComponentOfType(const GameObject& object, const ComponentType* type);

/// The first component on `object` registered as `type` and not queued for destruction; null
/// when there is none or no type has that name.
Component* FindComponentByType(const GameObject& object, std::string_view type);
/// The first such component on any object of the active scene, inactive objects included, roots
/// and children in hierarchy order; null when there is none.
Component* FindComponentByTypeInScene(std::string_view type);

/// The operation a "Type.Operation" name stands for (the type name may itself hold dots, as in
/// "Studio.Door.Open"): the one reading of such names. False, with `error` saying what is missing,
/// when the name is not of that form, no type has that name or the type has no such operation;
/// nothing is logged: the caller reports it where the name was written (a scene, a scenario).
bool ResolveOperation(std::string_view qualified, const ComponentType*& type, const MethodInfo*& method, std::string& error);

/// Calls operation `method` of `component` through its type's field table. False, with an error
/// line, when the type has no such operation or the argument does not fit.
bool CallOperation(Component& component, std::string_view method, const Value& argument = {});
/// Calls operation `method` of the component of `type` on `object`. False, with an error line,
/// when no type has that name or the object has no such component; otherwise as above.
bool CallOperation(GameObject& object, std::string_view type, std::string_view method, const Value& argument = {});

/// Field `field` of the component of `type` on `object`, as its field table writes it; empty,
/// with an error line, when the type, the component or the field is not there.
std::optional<Value> ReadField(const GameObject& object, std::string_view type, std::string_view field);
/// Sets field `field` of the component of `type` on `object`; false, with an error line, when the
/// type, the component or the field is not there or the value does not fit.
bool WriteField(GameObject& object, std::string_view type, std::string_view field, const Value& value);

}  // namespace engine
