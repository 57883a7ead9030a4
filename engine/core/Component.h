#pragma once
// The base of every behaviour attached to a scene object, with the lifecycle callbacks.
//
// Order: Awake once, when the object is first active in the hierarchy (even if the component is
// disabled); OnEnable whenever the component becomes enabled and active; Start once, before its
// first Update; Update every frame; OnDisable when it stops being enabled and active; OnDestroy
// when it is removed (only after Awake).

#include "engine/core/ComponentList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

#include <string>
#include <string_view>

namespace engine {

class Collider;
struct Collision;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return live_; }
    /// Destroyed at the end of this frame; lookups such as GetComponent no longer find it.
    bool IsDestroyQueued() const { return destroyQueued_; }

    template <class T>
    T* GetComponent() const { return owner_->GetComponent<T>(); }

    /// Starts a routine on this component; it runs at once up to its first wait.
    RoutineHandle StartRoutine(Routine routine, std::string_view name = {});
    void StopRoutine(RoutineHandle handle);
    /// Stops every routine of this component started under `name`.
    void StopRoutine(std::string_view name);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void AnimationEvent(const std::string& name) {}

private:
    friend class Object;
    friend class GameObject;
    friend class Engine;
    friend class Scheduler;
    template <class T>
    friend T* CreateComponent();

    /// Brings the callbacks in line with the enabled flag and the object's activation.
    void Refresh();

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;
    bool started_ = false;
    bool destroyQueued_ = false;
    bool callsUpdate_ = false;
    bool callsFixedUpdate_ = false;
    ListSlot updateSlot_, fixedSlot_;
    int routineCount_ = 0;
};

template <class T>
T* CreateComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    T* c = new T();
    c->callsUpdate_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    c->callsFixedUpdate_ = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    return c;
}

template <class T>
T* GameObject::AddComponent() {
    T* c = CreateComponent<T>();
    AddComponentInstance(c);
    return c;
}

template <class T, class Init>
    requires std::invocable<Init&, T&>
T* GameObject::AddComponent(Init&& init) {
    T* c = CreateComponent<T>();
    AttachComponent(c);
    init(*c);
    WakeComponent(c);
    return c;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform.Children())
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) out.push_back(t);
    for (Transform* child : transform.Children()) child->gameObject().GetComponentsInChildren(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->Parent())
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
bool TypeRegistry::Register(const char* name) {
    ComponentType type;
    type.name = name;
    type.fields = &FieldsOf<T>();
    type.add = [](GameObject& owner) -> Component* { return owner.AddComponent<T>(); };
    return Add(std::move(type), typeid(T));
}

/// References to scene objects and components are written as scene paths; a component reference
/// names the object that carries it. Copies remap references inside the copied hierarchy.
template <class T>
struct FieldTypeOf<Handle<T>> : FieldType {
    Status Read(void* f, const Value& v, ReadContext& ctx) const override {
        auto& h = *static_cast<Handle<T>*>(f);
        if (v.IsNull()) {
            h.Reset();
            return Status::Success();
        }
        if (!v.IsString()) return Status::Failure("expects a scene path");
        constexpr bool kObject = std::is_same_v<T, GameObject>;
        Result<Object*> target = kObject ? ctx.ResolveObject(v.AsString())
                                         : ctx.ResolveComponent(v.AsString(), [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
        if (!target) return target.GetStatus();
        if (!*target) return Status::Failure((kObject ? "names no object: \"" : "names no fitting component: \"") + v.AsString() + "\"");
        h = Handle<T>(dynamic_cast<T*>(*target));
        return Status::Success();
    }
    Value Write(const void* f) const override {
        T* t = static_cast<const Handle<T>*>(f)->Get();
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) return t->Path();
        else return t->gameObject().Path();
    }
    void Copy(void* dst, const void* src, const CopyContext& ctx) const override {
        T* t = static_cast<const Handle<T>*>(src)->Get();
        *static_cast<Handle<T>*>(dst) = Handle<T>(t ? dynamic_cast<T*>(ctx.Remap(t)) : nullptr);
    }
};

}  // namespace engine
