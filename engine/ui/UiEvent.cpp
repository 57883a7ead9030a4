/*
 * Binds interface events to component operations and runs them. Scene calls are parsed and checked
 * in the field's Read, or built in code by UiCall::Make, and both end up as a UiCall holding an
 * object handle plus the resolved type and method. Invoke looks the component up again on each
 * run, because the object may have gone since binding. UiEvent runs its bound calls first and its
 * listeners second, and a counter of running invocations postpones the clearing of listeners until
 * the outermost one ends.
 */
#include "engine/ui/UiEvent.h"

#include "engine/core/ComponentCalls.h"
#include "engine/core/Log.h"

namespace engine {

// Fills a local call and moves it into out only after both checks pass, so out keeps its old
// contents on failure. The component itself is not stored, only the object and the type.
bool UiCall::Make(GameObject& object, const std::string& qualified, UiCall& out, std::string& error) {
    UiCall call;
    if (!ResolveOperation(qualified, call.type, call.method, error)) return false;
    if (!FindComponentOfType(object, call.type)) {
        error = "object " + object.Path() + " has no " + call.type->name;
        return false;
    }
    call.object = Handle<GameObject>(&object);
    out = std::move(call);
    return true;
}

std::string UiCall::MethodName() const {
    if (!type || !method) return {};
    return type->name + "." + method->name;
}

bool UiCall::Invoke(const Value& dynamicArgument) const {
    if (!type || !method) return false;
    GameObject* target = object.Get();
    // An object queued for destruction counts as gone already, so a click in the same frame cannot
    // act on it.
    Component* component = target && !target->IsDestroyQueued() ? FindComponentOfType(*target, type) : nullptr;
    if (!component) {
        Log::Warning("ui", "call of " + MethodName() + " skipped: its object or component is gone");
        return false;
    }
    // A bound argument wins over the control's own value. With "argument": 5 in the scene, a
    // slider moved to 0.3 still passes 5.
    const Value& argument = hasArgument ? this->argument : dynamicArgument;
    // Only a missing argument is caught here. A bound null has hasArgument set and goes on to the
    // method, which accepts or rejects it itself.
    if (method->takesArgument && !hasArgument && argument.IsNull()) {
        Log::Warning("ui", "call of " + MethodName() + " skipped: the operation needs an argument");
        return false;
    }
    SceneReadContext ctx;
    if (Status called = method->Invoke(component, argument, ctx); !called) {
        Log::Warning("ui", "call of " + MethodName() + " skipped: argument " + called.Message());
        return false;
    }
    return true;
}

void UiEvent::RemoveAllListeners() {
    // Erasing now would destroy the listener that is running, so only the current count is noted.
    // With 3 listeners present and one added after the clear, clearPending_ is 3 and the fourth
    // survives. While the bound calls run, invoking_ has not been raised yet, so a clear from one
    // of them takes effect at once unless an outer invocation is in its listeners.
    if (invoking_ > 0) clearPending_ = listeners_.size();
    else listeners_.clear();
}

void UiEvent::Invoke(const Value& argument) {
    // A call may add listeners or calls; those added now wait for the next invocation.
    const size_t callCount = calls.size();
    // The second bound check covers a call that shortens the list while it runs.
    for (size_t i = 0; i < callCount && i < calls.size(); ++i) calls[i].Invoke(argument);
    ++invoking_;
    const size_t listenerCount = listeners_.size();
    // clearPending_ is shared by nested invocations, so a clear in an inner one also stops the
    // outer loops.
    for (size_t i = 0; i < listenerCount && clearPending_ == 0; ++i) {
        // The raw pointer targets the boxed function, which stays in place when an added listener
        // makes the vector reallocate.
        const Listener* listener = listeners_[i].get();
        (*listener)(argument);
    }
    // Only the outermost invocation erases, since an outer loop may still be inside one of these
    // listeners.
    if (--invoking_ == 0 && clearPending_ > 0) {
        listeners_.erase(listeners_.begin(), listeners_.begin() + std::ptrdiff_t(clearPending_));
        clearPending_ = 0;
    }
}

// Collects the calls in a local vector and assigns it at the end, so one bad entry fails the whole
// field and leaves the event's old calls in place. Null or an empty array gives an event without
// calls.
Status FieldTypeOf<UiEvent>::Read(void* field, const Value& value, ReadContext& ctx) const {
    auto& event = *static_cast<UiEvent*>(field);
    std::vector<UiCall> calls;
    auto readCall = [&](const Value& v) -> Status {
        if (!v.IsObject()) return Status::Failure("expects a call {\"object\": path, \"method\": \"Type.Operation\"}");
        UiCall call;
        const Value* objectPath = v.Find("object");
        const Value* methodName = v.Find("method");
        // Unknown members are rejected before the required ones are looked for, so a misspelt key
        // is reported by its name and not as a missing "method".
        for (const auto& [key, member] : v.AsObject())
            if (key != "object" && key != "method" && key != "argument")
                return Status::Failure("call has unknown member \"" + key + "\"");
        if (!objectPath || !objectPath->IsString()) return Status::Failure("call expects \"object\": a scene path");
        if (!methodName || !methodName->IsString()) return Status::Failure("call expects \"method\": \"Type.Operation\"");
        std::string error;
        if (!ResolveOperation(methodName->AsString(), call.type, call.method, error)) return Status::Failure(error);
        Result<Object*> resolved = ctx.ResolveObject(objectPath->AsString());
        if (!resolved) return resolved.GetStatus();
        auto* target = dynamic_cast<GameObject*>(*resolved);
        if (!target) return Status::Failure("call names no object: \"" + objectPath->AsString() + "\"");
        // The same test as in UiCall::Make, made at load so that a wrong path or type is reported
        // with the scene and not at the first click.
        if (!FindComponentOfType(*target, call.type))
            return Status::Failure("object \"" + objectPath->AsString() + "\" has no " + call.type->name);
        call.object = Handle<GameObject>(target);
        if (const Value* argument = v.Find("argument")) {
            if (!call.method->takesArgument) return Status::Failure(call.MethodName() + " takes no argument");
            call.hasArgument = true;
            call.argument = *argument;
        }
        calls.push_back(std::move(call));
        return Status::Success();
    };
    if (value.IsArray()) {
        for (const Value& v : value.AsArray())
            if (Status read = readCall(v); !read) return read;
    } else if (!value.IsNull()) {
        if (Status read = readCall(value); !read) return read;
    }
    event.calls = std::move(calls);
    return Status::Success();
}

Value FieldTypeOf<UiEvent>::Write(const void* field) const {
    const auto& event = *static_cast<const UiEvent*>(field);
    Value::Array out;
    // The result is an array even for one call, which Read accepts as well as a single object.
    // Listeners have no written form and are left out.
    for (const UiCall& call : event.calls) {
        Value v = Value::MakeObject();
        GameObject* target = call.object.Get();
        v.Set("object", target ? Value(target->Path()) : Value());
        v.Set("method", call.MethodName());
        if (call.hasArgument) v.Set("argument", call.argument);
        out.push_back(std::move(v));
    }
    return out;
}

void FieldTypeOf<UiEvent>::Copy(void* dst, const void* src, const CopyContext& ctx) const {
    const auto& from = *static_cast<const UiEvent*>(src);
    auto& to = *static_cast<UiEvent*>(dst);
    // Only the bound calls are replaced; listeners already on the destination stay. Each live
    // target is then passed through Remap, so a copied hierarchy can call its own objects instead
    // of the source's.
    to.calls = from.calls;
    for (UiCall& call : to.calls)
        if (GameObject* target = call.object.Get()) call.object = Handle<GameObject>(dynamic_cast<GameObject*>(ctx.Remap(target)));
}

}  // namespace engine
