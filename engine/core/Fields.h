#pragma once
// Field tables: each component (and each plain record inside one) declares its scene-set fields
// once, in a static `Fields(FieldTable<T>&)` beside its members. The one table serves the scene
// loader, instantiate (copy with remapping) and the state dump.

#include "engine/core/Status.h"
#include "engine/core/Value.h"

#include <glm/fwd.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

/// Resolves references while a field is read.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    /// The object at a scene path ("/Canvas/Gauge", "#Template/Child"); null when absent; a failure
    /// when the path itself is refused (a relative reference that leaves its instance).
    virtual Result<Object*> ResolveObject(const std::string& path) = 0;
    /// The first component on the object at `path` that passes `test`; null when absent; a failure as above.
    virtual Result<Object*> ResolveComponent(const std::string& path, bool (*test)(Object*)) = 0;
};

/// Maps references into a copied hierarchy onto the copies.
class CopyContext {
public:
    virtual ~CopyContext() = default;
    virtual Object* Remap(Object* original) const = 0;
};

/// How one C++ type is read from, written to and copied between field values.
class FieldType {
public:
    virtual ~FieldType() = default;
    /// Reads `value` into `field`; a failure says why ("expects a number"), naming no field.
    virtual Status Read(void* field, const Value& value, ReadContext& ctx) const = 0;
    virtual Value Write(const void* field) const = 0;
    virtual void Copy(void* dst, const void* src, const CopyContext& ctx) const = 0;
};

template <class T, class Enable = void>
struct FieldTypeOf;  // specialised below and in GameObject.h (handles)

template <class T>
const FieldType& TypeOfField() {
    static const FieldTypeOf<T> type;
    return type;
}

/// One declared field: a name, its type and where it lives in its owner.
class FieldInfo {
public:
    FieldInfo(std::string name, const FieldType& type) : name(std::move(name)), type(type) {}
    virtual ~FieldInfo() = default;
    virtual void* Address(void* owner) const = 0;
    const void* Address(const void* owner) const { return Address(const_cast<void*>(owner)); }
    const std::string name;
    const FieldType& type;
};

/// An operation that scene bindings and scenarios can call by name: no argument or one field value.
class MethodInfo {
public:
    MethodInfo(std::string name, bool takesArgument) : name(std::move(name)), takesArgument(takesArgument) {}
    virtual ~MethodInfo() = default;
    /// Calls the operation on `owner`; a failure, without the call, when the argument does not fit.
    virtual Status Invoke(void* owner, const Value& argument, ReadContext& ctx) const = 0;
    const std::string name;
    const bool takesArgument;
};

/// The fields and methods of one type, in declaration order.
class TypeFields {
public:
    const FieldInfo* FindField(std::string_view name) const {
        for (const auto& f : fields)
            if (f->name == name) return f.get();
        return nullptr;
    }
    const MethodInfo* FindMethod(std::string_view name) const {
        for (const auto& m : methods)
            if (m->name == name) return m.get();
        return nullptr;
    }
    /// Reads every member of `value` into `owner`; an unknown member is an error.
    Status Read(void* owner, const Value& value, ReadContext& ctx, std::string_view skip = {}) const;
    Value Write(const void* owner) const;
    void Copy(void* dst, const void* src, const CopyContext& ctx) const {
        for (const auto& f : fields) f->type.Copy(f->Address(dst), f->Address(src), ctx);
    }

    std::vector<std::unique_ptr<FieldInfo>> fields;
    std::vector<std::unique_ptr<MethodInfo>> methods;
};

template <class T>
class FieldTable {
public:
    explicit FieldTable(TypeFields& out) : out_(out) {}

    template <class C, class M>
        requires std::is_base_of_v<C, T>
    FieldTable& Add(std::string name, M C::*member) {
        out_.fields.push_back(std::make_unique<Member<M>>(std::move(name), static_cast<M T::*>(member)));
        return *this;
    }

    template <class C>
        requires std::is_base_of_v<C, T>
    FieldTable& Method(std::string name, void (C::*method)()) {
        out_.methods.push_back(std::make_unique<Call<void (C::*)()>>(std::move(name), method));
        return *this;
    }

    template <class C, class A>
        requires std::is_base_of_v<C, T>
    FieldTable& Method(std::string name, void (C::*method)(A)) {
        out_.methods.push_back(std::make_unique<Call<void (C::*)(A)>>(std::move(name), method));
        return *this;
    }

private:
    template <class M>
    class Member final : public FieldInfo {
    public:
        Member(std::string name, M T::*member) : FieldInfo(std::move(name), TypeOfField<M>()), member_(member) {}
        void* Address(void* owner) const override { return &(static_cast<T*>(owner)->*member_); }

    private:
        M T::*member_;
    };

    template <class Fn>
    class Call;
    template <class C>
    class Call<void (C::*)()> final : public MethodInfo {
    public:
        Call(std::string name, void (C::*method)()) : MethodInfo(std::move(name), false), method_(method) {}
        Status Invoke(void* owner, const Value&, ReadContext&) const override {
            (static_cast<T*>(owner)->*method_)();
            return Status::Success();
        }

    private:
        void (C::*method_)();
    };
    template <class C, class A>
    class Call<void (C::*)(A)> final : public MethodInfo {
    public:
        Call(std::string name, void (C::*method)(A)) : MethodInfo(std::move(name), true), method_(method) {}
        Status Invoke(void* owner, const Value& v, ReadContext& ctx) const override {
            using Arg = std::remove_cvref_t<A>;
            Arg arg{};
            if (Status read = TypeOfField<Arg>().Read(&arg, v, ctx); !read) return read;
            (static_cast<T*>(owner)->*method_)(arg);
            return Status::Success();
        }

    private:
        void (C::*method_)(A);
    };

    TypeFields& out_;
};

template <class T>
concept HasFields = requires(FieldTable<T>& t) { T::Fields(t); };

/// The field table of T, built once on first use.
template <class T>
const TypeFields& FieldsOf() {
    static const TypeFields table = [] {
        TypeFields fields;
        if constexpr (HasFields<T>) {
            FieldTable<T> t(fields);
            T::Fields(t);
        }
        return fields;
    }();
    return table;
}

// ---- field types of plain values ----

template <class T>
struct ScalarField : FieldType {
    void Copy(void* dst, const void* src, const CopyContext&) const override {
        *static_cast<T*>(dst) = *static_cast<const T*>(src);
    }
};

template <>
struct FieldTypeOf<bool> : ScalarField<bool> {
    Status Read(void* f, const Value& v, ReadContext& ctx) const override {
        if (!v.IsBool()) return Status::Failure("expects a boolean");
        *static_cast<bool*>(f) = v.AsBool();
        return Status::Success();
    }
    Value Write(const void* f) const override { return *static_cast<const bool*>(f); }
};

// Out of line so that <cmath> stays out of every component's compile.
bool IsWholeNumber(double n);
bool IsBeyondFloat(double n, double max);  // finite and larger than `max` in magnitude

/// Reads a number into an arithmetic type, refusing what the type cannot hold: converting a double
/// out of an integer's range (1e300, -1e20, NaN) is undefined, and a finite one beyond float range too.
template <class T>
Status ReadNumber(const Value& v, T& out) {
    if (!v.IsNumber()) return Status::Failure(std::is_integral_v<T> ? "expects a whole number" : "expects a number");
    const double n = v.AsNumber();
    if constexpr (std::is_integral_v<T>) {
        using Limits = std::numeric_limits<T>;
        if (!IsWholeNumber(n)) return Status::Failure("expects a whole number");
        // max() + 1 is a power of two, so it is exact as a double where max() itself may round up.
        if (!(n >= double(Limits::min()) && n < double(Limits::max()) + 1.0)) {
            // Appended piece by piece: GCC 12 misreads the inlined concatenation (-Warray-bounds).
            std::string message = "expects a whole number from ";
            message += std::to_string(Limits::min());
            message += " to ";
            message += std::to_string(Limits::max());
            return Status::Failure(std::move(message));
        }
    } else if (IsBeyondFloat(n, double(std::numeric_limits<T>::max()))) {
        return Status::Failure("expects a number within float range");  // infinity and NaN are kept: saves hold them
    }
    out = T(n);
    return Status::Success();
}

template <class T>
struct FieldTypeOf<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> : ScalarField<T> {
    Status Read(void* f, const Value& v, ReadContext& ctx) const override {
        if (!v.IsNumber()) return Status::Failure("expects a number");
        return ReadNumber(v, *static_cast<T*>(f));
    }
    Value Write(const void* f) const override { return double(*static_cast<const T*>(f)); }
};

/// Enumerations are stored by their number.
template <class T>
struct FieldTypeOf<T, std::enable_if_t<std::is_enum_v<T>>> : ScalarField<T> {
    Status Read(void* f, const Value& v, ReadContext& ctx) const override {
        std::underlying_type_t<T> n{};
        if (Status read = ReadNumber(v, n); !read) return read;
        *static_cast<T*>(f) = T(n);
        return Status::Success();
    }
    Value Write(const void* f) const override { return double(std::underlying_type_t<T>(*static_cast<const T*>(f))); }
};

template <>
struct FieldTypeOf<std::string> : ScalarField<std::string> {
    Status Read(void* f, const Value& v, ReadContext& ctx) const override {
        if (!v.IsString()) return Status::Failure("expects a string");
        *static_cast<std::string*>(f) = v.AsString();
        return Status::Success();
    }
    Value Write(const void* f) const override { return *static_cast<const std::string*>(f); }
};

/// glm vectors and quaternions are arrays of numbers; a quaternion may also be given as Euler angles.
template <class T, int N>
struct VectorField : ScalarField<T> {
    Status Read(void* f, const Value& v, ReadContext& ctx) const override {
        if (!v.IsArray() || v.AsArray().size() != size_t(N)) return Status::Failure("expects an array of " + std::to_string(N) + " numbers");
        T out{};
        for (int i = 0; i < N; ++i) {
            if (!v.AsArray()[i].IsNumber()) return Status::Failure("expects an array of " + std::to_string(N) + " numbers");
            out[i] = float(v.AsArray()[i].AsNumber());
        }
        *static_cast<T*>(f) = out;
        return Status::Success();
    }
    Value Write(const void* f) const override {
        const T& x = *static_cast<const T*>(f);
        Value::Array a;
        for (int i = 0; i < N; ++i) a.emplace_back(double(x[i]));
        return a;
    }
};
template <> struct FieldTypeOf<glm::vec2> : VectorField<glm::vec2, 2> {};
template <> struct FieldTypeOf<glm::vec3> : VectorField<glm::vec3, 3> {};
template <> struct FieldTypeOf<glm::vec4> : VectorField<glm::vec4, 4> {};

template <>
struct FieldTypeOf<glm::quat> : FieldType {
    Status Read(void* f, const Value& v, ReadContext& ctx) const override;
    Value Write(const void* f) const override;
    void Copy(void* dst, const void* src, const CopyContext& ctx) const override;
};

template <class T>
struct FieldTypeOf<std::vector<T>> : FieldType {
    Status Read(void* f, const Value& v, ReadContext& ctx) const override {
        if (!v.IsArray()) return Status::Failure("expects an array");
        std::vector<T> out(v.AsArray().size());
        for (size_t i = 0; i < out.size(); ++i) {
            if (Status read = TypeOfField<T>().Read(&out[i], v.AsArray()[i], ctx); !read) {
                // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "[" + std::string.
                std::string at = "[";
                at += std::to_string(i);
                at += "] ";
                return Status::Failure(std::move(at += read.Message()), read.Detail());
            }
        }
        *static_cast<std::vector<T>*>(f) = std::move(out);
        return Status::Success();
    }
    Value Write(const void* f) const override {
        Value::Array a;
        for (const T& x : *static_cast<const std::vector<T>*>(f)) a.push_back(TypeOfField<T>().Write(&x));
        return a;
    }
    void Copy(void* dst, const void* src, const CopyContext& ctx) const override {
        const auto& from = *static_cast<const std::vector<T>*>(src);
        auto& to = *static_cast<std::vector<T>*>(dst);
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) TypeOfField<T>().Copy(&to[i], &from[i], ctx);
    }
};

template <class T, size_t N>
struct FieldTypeOf<std::array<T, N>> : FieldType {
    Status Read(void* f, const Value& v, ReadContext& ctx) const override {
        if (!v.IsArray() || v.AsArray().size() != N) {
            // Appended rather than `"..." + to_string`: GCC 12 misreads the inlined concatenation (-Warray-bounds).
            std::string message = "expects an array of ";
            message += std::to_string(N);
            return Status::Failure(message);
        }
        std::array<T, N> out = *static_cast<std::array<T, N>*>(f);  // a failed read leaves the field as it was
        for (size_t i = 0; i < N; ++i)
            if (Status read = TypeOfField<T>().Read(&out[i], v.AsArray()[i], ctx); !read) return read;
        *static_cast<std::array<T, N>*>(f) = std::move(out);
        return Status::Success();
    }
    Value Write(const void* f) const override {
        Value::Array a;
        for (const T& x : *static_cast<const std::array<T, N>*>(f)) a.push_back(TypeOfField<T>().Write(&x));
        return a;
    }
    void Copy(void* dst, const void* src, const CopyContext& ctx) const override {
        for (size_t i = 0; i < N; ++i)
            TypeOfField<T>().Copy(&(*static_cast<std::array<T, N>*>(dst))[i], &(*static_cast<const std::array<T, N>*>(src))[i], ctx);
    }
};

/// A plain record with its own field table (for example a pool entry).
template <class T>
struct FieldTypeOf<T, std::enable_if_t<HasFields<T> && !std::is_base_of_v<Object, T>>> : FieldType {
    Status Read(void* f, const Value& v, ReadContext& ctx) const override {
        if (!v.IsObject()) return Status::Failure("expects an object");
        T out = *static_cast<T*>(f);  // a failed read leaves the field as it was
        if (Status read = FieldsOf<T>().Read(&out, v, ctx); !read) return read;
        *static_cast<T*>(f) = std::move(out);
        return Status::Success();
    }
    Value Write(const void* f) const override { return FieldsOf<T>().Write(f); }
    void Copy(void* dst, const void* src, const CopyContext& ctx) const override { FieldsOf<T>().Copy(dst, src, ctx); }
};

}  // namespace engine
