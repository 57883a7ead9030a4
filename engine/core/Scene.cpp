/*
 * Owns a scene's objects in one flat list and keeps the hierarchy's top level apart, as a list of
 * transforms. CreateObject has Adopt store the object before placing it under a parent or among
 * the roots. Release undoes Adopt through the index kept in each object, and Find and Clear treat
 * the template container separately from the roots.
 */
#include "engine/core/Scene.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {
    templates_ = CreateObject("#templates");
    templates_->SetActive(false);
    // CreateObject listed the container as a root; unlisted, it is reached only through
    // templates_.
    roots_.clear();  // the container is not a root of the hierarchy
}

Scene::~Scene() { Clear(); }

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* object = owned.get();
    Adopt(std::move(owned));
    if (parent) {
        // False means the world position is not preserved.
        object->transform.SetParent(&parent->transform, false);
    } else {
        roots_.push_back(&object->transform);
        Transform::HierarchyChanged();
        object->SetHierarchyFlag(true);
    }
    return object;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    object->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(object));
}

// Takes constant time by moving the last object into the gap, so objects_ keeps no order:
// releasing index 1 of 5 puts the object from index 4 at 1 and updates its sceneIndex_. The object
// must belong to this scene.
std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
    size_t index = object.sceneIndex_;
    std::unique_ptr<GameObject> owned = std::move(objects_[index]);
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->sceneIndex_ = index;
    }
    objects_.pop_back();
    return owned;
}

GameObject* Scene::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const std::vector<Transform*>* level = &roots_;
    if (path[0] == '#') {
        level = &templates_->transform.Children();
        path.remove_prefix(1);
    } else if (path[0] == '/') {
        path.remove_prefix(1);
    }
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Transform* t : *level) {
        if (t->gameObject().name != first) continue;
        if (slash == std::string_view::npos) return &t->gameObject();
        // With several roots of the same name, one that lacks the rest of the path does not end
        // the search; the next is tried.
        if (Transform* found = t->Find(path.substr(slash + 1))) return &found->gameObject();
    }
    return nullptr;
}

void Scene::Clear() {
    while (!roots_.empty()) roots_.back()->gameObject().DestroyImmediate();
    if (templates_) {
        templates_->DestroyImmediate();
        // Lets the destructor call Clear again after an explicit Clear.
        templates_ = nullptr;
    }
    objects_.clear();
}

}  // namespace engine
