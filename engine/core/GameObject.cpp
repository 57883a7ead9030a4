/*
 * Builds, links, activates, copies and destroys the objects of a scene tree. Activation works in
 * two passes: flags are first set over the whole subtree, then callbacks run parent before
 * children and read those flags. Ownership sits with a scene, so moving or destroying an object
 * goes through the scene's Release. Copying builds the complete tree under the scene's template
 * container, fills in component fields with references remapped, and only then moves the copy to
 * its destination. Destruction on request is queued with the engine, while DestroyImmediate tears
 * a subtree down on the spot.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cassert>
#include <unordered_map>

namespace engine {

GameObject::GameObject(Scene& scene, std::string objectName) : name(std::move(objectName)), scene_(&scene) {}

GameObject::~GameObject() = default;

// A parent decides the scene; without one the object goes to the active scene.
GameObject* GameObject::Create(std::string name, GameObject* parent) {
    Scene& scene = parent ? *parent->scene_ : Engine::Get().ActiveScene();
    return scene.CreateObject(std::move(name), parent);
}

// The active scene wins when both scenes hold an object at this path.
GameObject* GameObject::Find(std::string_view path) {
    Engine& engine = Engine::Get();
    if (GameObject* o = engine.ActiveScene().Find(path)) return o;
    return engine.PersistentScene().Find(path);
}

GameObject* GameObject::Parent() const {
    Transform* p = transform.Parent();
    return p ? &p->gameObject() : nullptr;
}

GameObject* GameObject::GetChild(int index) const { return &transform.GetChild(index)->gameObject(); }

// Recurses up to the root. A child Gauge of the root Canvas gives "/Canvas/Gauge"; directly under
// the template container the prefix is "#", so a nested child reads "#Template/Child".
std::string GameObject::Path() const {
    if (Parent() == nullptr) return "/" + name;
    if (Parent() == &scene_->Templates()) return "#" + name;
    return Parent()->Path() + "/" + name;
}

bool GameObject::ParentActive() const {
    GameObject* p = Parent();
    return p ? p->activeInHierarchy_ : true;
}

std::vector<Transform*>& GameObject::SiblingList() { return scene_->roots_; }

// Removes only the entry in the sibling list; the transform's own parent pointer stays as it was.
// It must run while that pointer and scene_ still name the old place, since they choose the list
// to search.
void GameObject::DetachFromParent() {
    auto& siblings = transform.Parent() ? transform.Parent()->children_ : scene_->roots_;
    auto it = std::find(siblings.begin(), siblings.end(), &transform);
    if (it != siblings.end()) siblings.erase(it);
    Transform::HierarchyChanged();
}

// Expects the transform's parent to be the new one already. With no parent, the object joins the
// roots of the scene it currently belongs to.
void GameObject::AttachToParent() {
    Transform::HierarchyChanged();
    Transform* parent = transform.Parent();
    if (parent) {
        const_cast<std::vector<Transform*>&>(parent->Children()).push_back(&transform);
        Scene* target = parent->gameObject().scene_;
        if (target != scene_) {
            // Moving between scenes (for example under a kept object): hand the subtree over.
            std::vector<GameObject*> subtree{this};
            // The list grows while it is walked, hence the index: each pass appends the next
            // object's children until the whole subtree is collected.
            for (size_t i = 0; i < subtree.size(); ++i)
                for (Transform* c : subtree[i]->transform.Children())
                    if (&c->gameObject() != this) subtree.push_back(&c->gameObject());
            for (GameObject* o : subtree) target->Adopt(o->scene_->Release(*o));
        }
    } else {
        scene_->roots_.push_back(&transform);
    }
}

// Acts on the whole tree, climbing from the given object to its root first. Null, or a tree
// already in the persistent scene, changes nothing.
void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    while (object->Parent()) object = object->Parent();
    Scene& persistent = Engine::Get().PersistentScene();
    if (object->scene_ == &persistent) return;
    // Detaching looks in the root list of scene_, so it comes before the handover to the
    // persistent scene.
    object->DetachFromParent();
    std::vector<GameObject*> subtree{object};
    for (size_t i = 0; i < subtree.size(); ++i)
        for (Transform* c : subtree[i]->transform.Children()) subtree.push_back(&c->gameObject());
    for (GameObject* o : subtree) persistent.Adopt(o->scene_->Release(*o));
    persistent.roots_.push_back(&object->transform);
}

// Sets flags without any callback. A child whose own activeSelf_ is off stays inactive, and so
// does everything below it.
void GameObject::SetHierarchyFlag(bool on) {
    activeInHierarchy_ = on && activeSelf_;
    for (Transform* c : transform.Children()) c->gameObject().SetHierarchyFlag(activeInHierarchy_);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActivation();
}

// Runs callbacks only when the effective state flips. Under an inactive parent, SetActive(true)
// just records activeSelf_, and the object wakes later with its parent.
void GameObject::RefreshActivation() {
    bool now = activeSelf_ && ParentActive();
    if (now == activeInHierarchy_) return;
    SetHierarchyFlag(now);
    if (now) RunActivation();
    else RunDeactivation();
}

void GameObject::RunActivation() {
    // Flags of the whole subtree are already set; callbacks may change them as we go.
    for (size_t i = 0; i < components_.size(); ++i) {
        if (!activeInHierarchy_) return;
        Component* c = components_[i].get();
        // The mark is set before the call, so an Awake that switches the object off and on again
        // does not run twice.
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        // Awake may have deactivated the object or changed the component list; the pointer is
        // compared with the current slot before it is used again.
        if (activeInHierarchy_ && i < components_.size() && components_[i].get() == c) c->Refresh();
    }
    for (size_t i = 0; i < transform.Children().size(); ++i) {
        if (!activeInHierarchy_) return;
        GameObject& child = transform.Children()[i]->gameObject();
        if (child.activeInHierarchy_) child.RunActivation();
    }
}

void GameObject::RunDeactivation() {
    Scheduler& scheduler = Engine::Get().Routines();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        scheduler.StopAll(*c);
        c->Refresh();
    }
    for (size_t i = 0; i < transform.Children().size(); ++i) {
        GameObject& child = transform.Children()[i]->gameObject();
        // A child with activeSelf_ off was inactive before this change, so its subtree is not
        // deactivated a second time.
        if (!child.activeInHierarchy_ && child.activeSelf_) child.RunDeactivation();
    }
}

void GameObject::AddComponentInstance(Component* component) {
    AttachComponent(component);
    WakeComponent(component);
}

// Hands ownership of the component to this object, without waking it.
void GameObject::AttachComponent(Component* component) {
    component->owner_ = this;
    components_.emplace_back(component);
}

void GameObject::WakeComponent(Component* component) {
    if (!activeInHierarchy_) return;
    // An initialiser may already have woken it (by activating the object or enabling it).
    if (!component->awoken_) {
        component->awoken_ = true;
        component->Awake();
    }
    component->Refresh();
}

// Disables and refreshes the component before stopping its routines and calling OnDestroy, which
// is skipped if it never woke. A component not on this object is ignored.
void GameObject::RemoveComponentImmediate(Component* component) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](const auto& c) { return c.get() == component; });
    if (it == components_.end()) return;
    component->enabled_ = false;
    component->Refresh();
    Engine::Get().Routines().StopAll(*component);
    if (component->awoken_) component->OnDestroy();
    // OnDestroy may have added components: find it again.
    it = std::find_if(components_.begin(), components_.end(), [&](const auto& c) { return c.get() == component; });
    components_.erase(it);
}

// Order matters: deactivate the subtree, destroy children from last to first, then shut down the
// own components, and finally leave the tree. Each destroyed child detaches itself, which is what
// shrinks the child list and ends the loop.
void GameObject::DestroyImmediate() {
    if (activeInHierarchy_) {
        SetHierarchyFlag(false);
        RunDeactivation();
    }
    while (transform.ChildCount() > 0) transform.Children().back()->gameObject().DestroyImmediate();
    Scheduler& scheduler = Engine::Get().Routines();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        scheduler.StopAll(*c);
        c->enabled_ = false;
        c->Refresh();
        if (c->awoken_) {
            c->awoken_ = false;
            c->OnDestroy();
        }
    }
    DetachFromParent();
    // Takes ownership back from the scene so that the reset deletes this object; no member may be
    // touched afterwards.
    std::unique_ptr<GameObject> owned = scene_->Release(*this);
    owned.reset();
}

GameObject* GameObject::Instantiate(const GameObject& original, GameObject* parent) {
    return Instantiate(original, original.transform.Position(), original.transform.Rotation(), parent);
}

namespace {

// Originals map to their copies. A reference to something outside the copied tree is not in the
// map and keeps its target, and null stays null.
class CloneMap final : public CopyContext {
public:
    Object* Remap(Object* original) const override {
        auto it = map.find(original);
        return it == map.end() ? original : it->second;
    }
    std::unordered_map<Object*, Object*> map;
};

// Copies the tree's structure, transforms and components, but not component fields. It records
// each original and copy pair for the caller, because a field may refer to an object that is
// cloned later in the walk.
GameObject* CloneShallow(const GameObject& from, GameObject& parent, CloneMap& map,
                         std::vector<std::pair<const Component*, Component*>>& components) {
    GameObject* copy = GameObject::Create(from.name, &parent);
    copy->tag = from.tag;
    copy->layer = from.layer;
    // Under the inactive container this sets only activeSelf_. A copy of a switched-off original
    // therefore stays asleep after it is moved out.
    copy->SetActive(from.ActiveSelf());
    copy->transform.SetLocalPosition(from.transform.LocalPosition());
    copy->transform.SetLocalRotation(from.transform.LocalRotation());
    copy->transform.SetLocalScale(from.transform.LocalScale());
    copy->transform.SetAnchorShift(from.transform.AnchorShift());
    map.map[const_cast<GameObject*>(&from)] = copy;
    for (const auto& c : from.Components()) {
        const ComponentType* type = TypeRegistry::Of(*c);
        if (!type) {  // only registered components can be copied
            Log::Error("core", "instantiate skips an unregistered component on " + from.Path());
            continue;
        }
        Component* cc = type->add(*copy);
        cc->SetEnabled(c->Enabled());
        map.map[c.get()] = cc;
        components.emplace_back(c.get(), cc);
    }
    for (Transform* child : from.transform.Children()) CloneShallow(child->gameObject(), *copy, map, components);
    return copy;
}

}  // namespace

// Position and rotation are in world space, while scale is taken over as the original's local
// scale.
GameObject* GameObject::Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                                    GameObject* parent) {
    // Build the copy under the inactive template container so nothing wakes before its fields are set.
    Scene& scene = parent ? *parent->scene_ : Engine::Get().ActiveScene();
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> components;
    GameObject* copy = CloneShallow(original, scene.Templates(), map, components);
    // Runs after the whole tree is cloned, when the map is complete and references between copies
    // can be resolved in either direction.
    for (auto& [from, to] : components) {
        const ComponentType* type = TypeRegistry::Of(*from);
        type->fields->Copy(to, from, map);
    }
    // Place the copy relative to its new parent first: leaving the container activates it.
    if (parent) {
        // The 1 in the fourth component makes the matrix apply translation. With an unrotated,
        // unscaled parent at (10,0,0), a position of (12,0,0) becomes local (2,0,0).
        copy->transform.SetLocalPosition(glm::vec3(parent->transform.WorldToLocalMatrix() * glm::vec4(position, 1)));
        // Takes the parent's rotation out, so that parent rotation times local rotation gives the
        // requested one again.
        copy->transform.SetLocalRotation(glm::inverse(parent->transform.Rotation()) * rotation);
    } else {
        copy->transform.SetLocalPosition(position);
        copy->transform.SetLocalRotation(rotation);
    }
    copy->transform.SetParent(parent ? &parent->transform : nullptr, false);
    return copy;
}

// Only queues the object, which stays usable until the engine handles the queue. The flag keeps a
// second call for the same object or component from queuing it twice.
void Object::Destroy(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->destroyQueued_) return;
        go->destroyQueued_ = true;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->destroyQueued_) return;
        c->destroyQueued_ = true;
    }
    Engine::Get().QueueDestroy(object);
}

}  // namespace engine
