#pragma once
// A scene-set field of a volume or a body that the physics world follows (a size, a trigger flag,
// a mass). It reads and assigns like the plain value; assigning a different value counts an edit,
// so the world checks its volumes against their fields only in a step after an edit, not in
// every step.

#include "engine/core/Fields.h"

#include <atomic>
#include <cstdint>

namespace engine {

/// Edits of physics fields so far, of every engine and thread: a reader that keeps the count
/// sees that some field changed since, without looking at the fields.
class PhysicsEdits {
public:
    static uint32_t Count() { return count_.load(std::memory_order_relaxed); }
    static void Note() { count_.fetch_add(1, std::memory_order_relaxed); }

private:
    static inline std::atomic<uint32_t> count_{0};
};

template <class T>
class PhysicsField {
public:
    PhysicsField() = default;
    // Explicit, so that `cond ? body->mass : 0` reads the value rather than being ambiguous.
    explicit PhysicsField(const T& value) : value_(value) {}
    PhysicsField(const PhysicsField&) = default;
    PhysicsField& operator=(const PhysicsField& other) { return *this = other.value_; }
    PhysicsField& operator=(const T& value) {
        if (!(value_ == value)) {
            value_ = value;
            PhysicsEdits::Note();
        }
        return *this;
    }
    template <class U>
    PhysicsField& operator+=(const U& u) { return *this = T(value_ + u); }
    template <class U>
    PhysicsField& operator-=(const U& u) { return *this = T(value_ - u); }
    template <class U>
    PhysicsField& operator*=(const U& u) { return *this = T(value_ * u); }
    template <class U>
    PhysicsField& operator/=(const U& u) { return *this = T(value_ / u); }

    friend bool operator==(const PhysicsField& a, const T& b) { return a.value_ == b; }
    friend bool operator==(const PhysicsField& a, const PhysicsField& b) { return a.value_ == b.value_; }

    operator const T&() const { return value_; }
    const T& Get() const { return value_; }
    /// Members of the value, read-only (`box->size->x`); write the whole value to change one.
    const T* operator->() const { return &value_; }

private:
    T value_{};
};

/// Read, written and copied as the plain value; reads and copies assign, so they count as edits.
template <class T>
struct FieldTypeOf<PhysicsField<T>> : FieldType {
    Status Read(void* f, const Value& v, ReadContext& ctx) const override {
        auto& field = *static_cast<PhysicsField<T>*>(f);
        T value = field;
        if (Status read = TypeOfField<T>().Read(&value, v, ctx); !read) return read;
        field = value;
        return Status::Success();
    }
    Value Write(const void* f) const override { return TypeOfField<T>().Write(&static_cast<const PhysicsField<T>*>(f)->Get()); }
    void Copy(void* dst, const void* src, const CopyContext& ctx) const override {
        auto& field = *static_cast<PhysicsField<T>*>(dst);
        T value = field;
        TypeOfField<T>().Copy(&value, &static_cast<const PhysicsField<T>*>(src)->Get(), ctx);
        field = value;
    }
};

}  // namespace engine
