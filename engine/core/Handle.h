#pragma once
// Generational handles: a handle to a destroyed object or component reads as empty, never dangles.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

/// Slot index plus generation; index 0 is never used, so a default id is empty.
struct HandleId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const HandleId&) const = default;
    explicit operator bool() const { return index != 0; }
    uint64_t Key() const { return (uint64_t(generation) << 32) | index; }
};

/// Every GameObject and Component owns one slot; releasing it bumps the generation.
class HandleRegistry {
public:
    static HandleId Register(Object* object);
    static void Release(HandleId id);
    static Object* Resolve(HandleId id) {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    static size_t LiveCount() { return slots_.size() - 1 - freeList_.size(); }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot> slots_;
    static std::vector<uint32_t> freeList_;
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
