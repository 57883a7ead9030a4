#pragma once
// What a call at an edge of the engine (a file, the network, the store, a navigation query) came to:
// ok, failed, partial or still in progress, with a detail code and a one-line message naming the
// file, path or address. Header only and without dependencies, so every library can return it.

#include <cassert>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

class [[nodiscard]] Status {
public:
    enum class Code : unsigned char {
        Ok,
        Failed,
        /// Done, but only part of what was asked (a path that stops short of its goal).
        Partial,
        /// Not done yet; ask again later.
        InProgress,
    };

    /// Ok, without a message.
    Status() = default;

    static Status Success() { return {}; }
    static Status Failure(std::string message, int detail = 0) { return {Code::Failed, std::move(message), detail}; }
    static Status PartlyDone(std::string message = {}, int detail = 0) { return {Code::Partial, std::move(message), detail}; }
    static Status Pending() { return {Code::InProgress, {}, 0}; }

    Code GetCode() const { return code_; }
    bool IsOk() const { return code_ == Code::Ok; }
    bool IsFailed() const { return code_ == Code::Failed; }
    bool IsPartial() const { return code_ == Code::Partial; }
    bool IsInProgress() const { return code_ == Code::InProgress; }
    explicit operator bool() const { return IsOk(); }

    /// A number the subsystem gives the failure (an HTTP status, a SQLite code); 0 when none.
    int Detail() const { return detail_; }
    /// One line for the log or the player; empty when ok.
    const std::string& Message() const { return message_; }

    /// Prefixes the message with where it happened: a failure "why" read with "path" and then
    /// "file" reads "file: path: why". Success is left as it is.
    Status& AddContext(std::string_view where) & {
        if (!IsOk() && !where.empty()) message_ = message_.empty() ? std::string(where) : std::string(where) + ": " + message_;
        return *this;
    }
    Status&& AddContext(std::string_view where) && { return std::move(AddContext(where)); }

    friend bool operator==(const Status& a, const Status& b) {
        return a.code_ == b.code_ && a.detail_ == b.detail_ && a.message_ == b.message_;
    }

private:
    Status(Code code, std::string message, int detail) : code_(code), detail_(detail), message_(std::move(message)) {}

    Code code_ = Code::Ok;
    int detail_ = 0;
    std::string message_;
};

/// A value, or the status saying why there is none. A partial status may come with a value too.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    /// A value of a type that converts to T (a shared_ptr to a const T, say).
    template <typename U>
        requires(std::is_convertible_v<U &&, T> && !std::is_same_v<std::remove_cvref_t<U>, T> &&
                 !std::is_same_v<std::remove_cvref_t<U>, Status>)
    Result(U&& value) : value_(T(std::forward<U>(value))) {}
    /// A failure (or a value still in progress): no value.
    Result(Status status) : status_(std::move(status)) { assert(!status_.IsOk() && "an ok Result needs its value"); }
    /// A value with a status other than plain success (a partial answer).
    Result(T value, Status status) : status_(std::move(status)), value_(std::move(value)) {}

    const Status& GetStatus() const { return status_; }
    bool IsOk() const { return status_.IsOk(); }
    bool HasValue() const { return value_.has_value(); }
    explicit operator bool() const { return IsOk(); }
    const std::string& Message() const { return status_.Message(); }

    const T& Get() const& {
        assert(value_ && "Result read without a value");
        return *value_;
    }
    T& Get() & {
        assert(value_ && "Result read without a value");
        return *value_;
    }
    T&& Get() && {
        assert(value_ && "Result read without a value");
        return std::move(*value_);
    }
    const T& operator*() const& { return Get(); }
    T& operator*() & { return Get(); }
    const T* operator->() const { return &Get(); }
    T* operator->() { return &Get(); }
    /// The value, or `fallback` when there is none.
    T ValueOr(T fallback) const& { return value_ ? *value_ : std::move(fallback); }

    Result& AddContext(std::string_view where) & {
        status_.AddContext(where);
        return *this;
    }
    Result&& AddContext(std::string_view where) && { return std::move(AddContext(where)); }

private:
    Status status_;
    std::optional<T> value_;
};

}  // namespace engine
