#pragma once
// Generational handles: a handle to a destroyed object or component reads as empty, never dangles.

#include "engine/core/SlotPool.h"

#include <cstddef>
#include <type_traits>

namespace engine {

class Object;

using HandleId = SlotId;

/// Every GameObject and Component owns one slot; releasing it makes its handles stale.
class HandleRegistry {
public:
    static HandleId Register(Object* object) { return slots_.Acquire(object); }
    static void Release(HandleId id) { slots_.Release(id); }
    static Object* Resolve(HandleId id) {
        Object* const* object = slots_.Find(id);
        return object ? *object : nullptr;
    }
    static size_t LiveCount() { return slots_.TakenCount(); }

private:
    static SlotPool<Object*> slots_;
};

/// A weak, typed reference to an Object. Reads as null once the target is destroyed.
/// Neither way converts silently: take one with `Handle(pointer)`, read it with Get() or `->`, so
/// a raw pointer that may dangle is never kept by accident.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    explicit Handle(T* target);
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : Handle(other.Get()) {}

    T* Get() const;
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    HandleId Id() const { return id_; }
    bool operator==(const Handle& other) const { return id_ == other.id_; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() { id_ = {}; }

private:
    HandleId id_;
};

}  // namespace engine
