#pragma once
// A scene owns its objects. Templates (objects that instantiate copies from) live under an
// inactive container outside the hierarchy and are addressed as "#Name".

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Transform;

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }

    /// A new object, a root or a child of `parent` (which must be in this scene).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    /// The objects at the top of the hierarchy, in order.
    const std::vector<Transform*>& Roots() const { return roots_; }
    /// The inactive container whose children are this scene's templates.
    GameObject& Templates() { return *templates_; }
    /// "/A/B" from the roots, "#T/C" from the templates.
    GameObject* Find(std::string_view path) const;
    size_t ObjectCount() const { return objects_.size(); }
    /// Destroys every object at once, with deactivation and destruction callbacks.
    void Clear();

private:
    friend class GameObject;
    void Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject& object);

    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    GameObject* templates_ = nullptr;
};

}  // namespace engine
