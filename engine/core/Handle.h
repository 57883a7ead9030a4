#pragma once
// Generational handles: a handle to a destroyed object or component reads as empty, never dangles.

#include "engine/core/SlotPool.h"

#include <cstddef>
#include <type_traits>

namespace engine {

class Object;

using HandleId = SlotId;

/// The slots of one run's objects (RunState::handles) or, with no engine, the process's.
using HandlePool = SlotPool<Object*>;

/// Every GameObject and Component owns one slot; releasing it makes its handles stale. Objects take
/// their slots in the current run's pool, so what a run made goes with it. Every pool draws its
/// generations from one counter: no id matches a slot of another pool or of an earlier run, and a
/// handle kept from before the engine still finds its object.
class HandleRegistry {
public:
    static HandleId Register(Object* object) { return Current().Acquire(object); }
    static void Release(HandleId id) {
        if (Current().Find(id)) Current().Release(id);
        else if (state_ && Defaults().Find(id)) Defaults().Release(id);  // made before the engine
    }
    static Object* Resolve(HandleId id) {
        Object* const* object = Current().Find(id);
        if (!object && state_) object = Defaults().Find(id);
        return object ? *object : nullptr;
    }
    /// Objects alive in the current run (with no engine, outside any run).
    static size_t LiveCount() { return Current().TakenCount(); }
    /// A pool for a new run, drawing from the shared counter.
    static HandlePool NewPool() { return HandlePool(&NextGeneration); }

private:
    friend struct RunState;
    static uint32_t NextGeneration();
    static HandlePool& Defaults();
    static HandlePool& Current() { return state_ ? *state_ : Defaults(); }
    static inline HandlePool* state_ = nullptr;  // null: no engine, the defaults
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
