#pragma once
// Component types by name, for scene files, instantiate and state dumps.

#include "engine/core/Fields.h"

#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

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
    /// Every registered type, in name order.
    static std::vector<const ComponentType*> All();
    static bool Add(ComponentType type, const std::type_info& info);

    /// Adds T under the name scene files use; the engine's and the game's types are added by
    /// RegisterEngineTypes() and RegisterGameTypes(). False when the name is taken.
    template <class T>
    static bool Register(const char* name);
};

}  // namespace engine
