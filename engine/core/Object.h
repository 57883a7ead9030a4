#pragma once
// The common base of GameObject and Component: a handle slot and deferred destruction.

#include "engine/core/Handle.h"

#include <type_traits>

namespace engine {

class Object {
public:
    Object() : id_(HandleRegistry::Register(this)) {}
    virtual ~Object() { HandleRegistry::Release(id_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    HandleId GetHandleId() const { return id_; }

    /// Destroys a GameObject (with its children) or removes a Component at the end of the frame.
    static void Destroy(Object* object);

private:
    HandleId id_;
};

template <class T>
Handle<T>::Handle(T* target) : id_(target ? static_cast<const Object*>(target)->GetHandleId() : HandleId{}) {}

template <class T>
T* Handle<T>::Get() const {
    static_assert(std::is_base_of_v<Object, T>);
    Object* object = HandleRegistry::Resolve(id_);
    if constexpr (std::is_same_v<T, Object>) {
        return object;
    } else {
        // Handles are only ever built from a T*, so the slot still holds a T while the generation matches.
        return static_cast<T*>(object);
    }
}

}  // namespace engine
