#pragma once
// Actions of interface controls: calls of component operations bound by name in scene files, plus
// listeners added in code.
//
//   "onClick": {"object": "/Door", "method": "Door.Open"}
//   "onValueChanged": [{"object": "/Lamp", "method": "Lamp.SetBrightness", "argument": "/Canvas/Dimmer"}]
//
// "method" is "<component type>.<operation>" as the type's field table names it. A call without
// "argument" hands an operation that takes one the control's own value (a slider's value, a
// switch's state, a field's text).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// One bound call: an operation of the component of `type` on `object`.
struct UiCall {
    Handle<GameObject> object;
    const ComponentType* type = nullptr;
    const MethodInfo* method = nullptr;
    bool hasArgument = false;
    Value argument;

    /// Makes a call in code; false (and `error`) when the type, operation or component is missing.
    static bool Make(GameObject& object, const std::string& qualified, UiCall& out, std::string& error);
    std::string MethodName() const;
    /// Calls the operation; false (with one log line) when the object or its component is gone or
    /// the argument does not fit.
    bool Invoke(const Value& dynamicArgument) const;
};

class UiEvent {
public:
    using Listener = std::function<void(const Value&)>;

    /// Calls from the scene, run first, in order.
    std::vector<UiCall> calls;

    UiEvent() = default;
    /// Copies take the bound calls; listeners belong to the code that added them.
    UiEvent(const UiEvent& other) : calls(other.calls) {}
    UiEvent& operator=(const UiEvent& other) {
        calls = other.calls;
        return *this;
    }
    UiEvent(UiEvent&&) noexcept = default;
    UiEvent& operator=(UiEvent&&) noexcept = default;

    void AddListener(Listener listener) { listeners_.push_back(std::make_unique<Listener>(std::move(listener))); }
    void AddListener(std::function<void()> action) {
        AddListener(Listener([a = std::move(action)](const Value&) { a(); }));
    }
    /// Safe inside a listener: the rest of the running invocation is skipped and the listeners
    /// there were empty out once it ends; one added after the clear stays.
    void RemoveAllListeners();
    bool Empty() const { return calls.empty() && listeners_.empty(); }
    size_t ListenerCount() const { return listeners_.size(); }

    /// Runs the bound calls, then the listeners; `argument` is the control's value, if any.
    /// Listeners added meanwhile run from the next invocation on.
    void Invoke(const Value& argument = {});

private:
    // Boxed, so that a listener stays put while it runs even if it adds another.
    std::vector<std::unique_ptr<Listener>> listeners_;
    int invoking_ = 0;
    size_t clearPending_ = 0;  // listeners at the front to drop once the invocation ends
};

/// Scene files give one call object, an array of them, or null.
template <>
struct FieldTypeOf<UiEvent> : FieldType {
    Status Read(void* field, const Value& value, ReadContext& ctx) const override;
    Value Write(const void* field) const override;
    void Copy(void* dst, const void* src, const CopyContext& ctx) const override;
};

}  // namespace engine
