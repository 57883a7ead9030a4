#pragma once
// A small JSON-shaped value: what field tables read and write. Scene files, saves and state dumps
// convert it to their own formats at the edges, so no heavy header reaches the components.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Value {
public:
    using Array = std::vector<Value>;
    using Member = std::pair<std::string, Value>;
    using Object = std::vector<Member>;  // members keep their order
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    Value(int n) : data_(double(n)) {}
    Value(int64_t n) : data_(double(n)) {}
    Value(uint32_t n) : data_(double(n)) {}
    Value(float n) : data_(double(n)) {}
    Value(double n) : data_(n) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(Array a) : data_(std::move(a)) {}
    Value(Object o) : data_(std::move(o)) {}

    static Value MakeArray() { return Value(Array{}); }
    static Value MakeObject() { return Value(Object{}); }

    Kind GetKind() const { return Kind(data_.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }
    bool IsBool() const { return GetKind() == Kind::Bool; }
    bool IsNumber() const { return GetKind() == Kind::Number; }
    bool IsString() const { return GetKind() == Kind::String; }
    bool IsArray() const { return GetKind() == Kind::Array; }
    bool IsObject() const { return GetKind() == Kind::Object; }

    bool AsBool() const { return std::get<bool>(data_); }
    double AsNumber() const { return std::get<double>(data_); }
    const std::string& AsString() const { return std::get<std::string>(data_); }
    const Array& AsArray() const { return std::get<Array>(data_); }
    Array& AsArray() { return std::get<Array>(data_); }
    const Object& AsObject() const { return std::get<Object>(data_); }
    Object& AsObject() { return std::get<Object>(data_); }

    /// Member lookup on an object value; null when absent or not an object.
    const Value* Find(std::string_view key) const;
    /// Sets (or appends) a member; turns a null value into an object first.
    Value& Set(std::string_view key, Value value);
    void Push(Value value);

    static const char* KindName(Kind kind);
    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, bool, double, std::string, Array, Object> data_;
};

}  // namespace engine
