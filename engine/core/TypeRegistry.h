#pragma once
// Component types by name, for scene files, instantiate and state dumps.

#include "engine/core/Fields.h"

#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class Component;
class GameObject;

struct ComponentType {
    std::string name;
    const TypeFields* fields = nullptr;
    Component* (*add)(GameObject& owner) = nullptr;
};

class TypeRegistry {
public:
    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(const std::type_info& type);
    static const ComponentType* Of(const Component& component);
    static bool Add(ComponentType type, const std::type_info& info);

    template <class T>
    static bool Register(const char* name);
};

}  // namespace engine

/// Registers a component type under the name scene files use; put it in the component's .cpp.
#define FL_REGISTER_COMPONENT(Type, Name) \
    static const bool fl_registered_##Type [[maybe_unused]] = ::engine::TypeRegistry::Register<Type>(Name)
