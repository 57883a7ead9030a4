#pragma once
// A scene object: name, tag, layer, activation, transform, children and components.

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class Engine;
class Scene;
class SceneLoader;

class GameObject final : public Object {
public:
    /// A new active root object in the engine's active scene (or under `parent`).
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
    /// Deep copy of `original` and its children at the original's world position and rotation, under
    /// `parent` if given.
    /// Copied: name, tag, layer, own active flag, local transform (of the children; the root is
    /// placed), every registered component with its enabled flag and the fields of its field table.
    /// Handle fields that point inside the copied hierarchy point at the copies; others are kept.
    /// Not copied: members outside the field table (runtime state such as a body's velocity or
    /// contacts, an animator's state and pose, caches), running routines and tweens, and
    /// unregistered components (skipped with a log line). The copy wakes (Awake, OnEnable) once
    /// its fields are set and it is in place, if it is active; Start runs before its first Update.
    static GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    static GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                                   GameObject* parent = nullptr);
    /// An object by absolute path ("/Canvas/Gauge", "#Template/Child") in the loaded scenes.
    static GameObject* Find(std::string_view path);
    /// Moves a root object to the scene that survives scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    Transform transform{*this};

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// Activation runs the activation steps of this object and its active descendants, top-down;
    /// deactivation runs their deactivation steps and stops their routines.
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    Scene* GetScene() const { return scene_; }
    bool IsDestroyQueued() const { return destroyQueued_; }
    /// "/Root/Child" from the scene root; templates start with "#".
    std::string Path() const;

    GameObject* Parent() const;
    GameObject* GetChild(int index) const;
    int ChildCount() const { return transform.ChildCount(); }
    void SetParent(GameObject* parent, bool worldPositionStays = true) {
        transform.SetParent(parent ? &parent->transform : nullptr, worldPositionStays);
    }

    /// Adds a component; on an object active in the hierarchy it wakes (Awake, OnEnable) at once.
    template <class T>
    T* AddComponent();
    /// Adds a component, runs `init` on it, then wakes it: fields set in `init` are seen from
    /// Awake on, the order the scene loader keeps (create, set fields, activate).
    template <class T, class Init>
        requires std::invocable<Init&, T&>
    T* AddComponent(Init&& init);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    // The bookkeeping of the scene, the hierarchy and the frame loop, kept by those that own it.
    friend class Engine;
    friend class Object;
    friend class Scene;
    friend class SceneLoader;
    friend class Transform;
    explicit GameObject(Scene& scene, std::string name);

    void AddComponentInstance(Component* component);
    /// Takes ownership without waking; WakeComponent then runs what AddComponentInstance would.
    void AttachComponent(Component* component);
    void WakeComponent(Component* component);
    /// Destroys the object and its children now (deactivation and OnDestroy run), not at the end of
    /// the frame.
    void DestroyImmediate();
    void RemoveComponentImmediate(Component* component);
    void DetachFromParent();
    void AttachToParent();
    void RefreshActivation();
    /// The list this object's transform is in when it has no parent: the scene's roots.
    std::vector<Transform*>& SiblingList();
    void SetHierarchyFlag(bool on);
    void RunActivation();
    void RunDeactivation();
    bool ParentActive() const;

    Scene* scene_;
    size_t sceneIndex_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyQueued_ = false;
};

/// Shows or hides the object a reference holds; an empty reference (the object gone, or never set
/// in the scene) is left alone.
inline void SetActive(const Handle<GameObject>& object, bool active) {
    if (GameObject* o = object.Get()) o->SetActive(active);
}

}  // namespace engine
