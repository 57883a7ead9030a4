#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy.
// Left-handed, Y up, +Z forward; Euler angles in degrees, applied Z, then X, then Y.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Transform {
public:
    enum class Space { Self, World };

    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    const glm::vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) { localPosition_ = p; }
    const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) { localRotation_ = glm::normalize(q); }
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) { localScale_ = s; }

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 LossyScale() const;

    glm::vec3 LocalEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { localRotation_ = FromEuler(degrees); }
    glm::vec3 EulerAngles() const { return ToEuler(Rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

    /// Turns the forward axis towards a world point; no change when the point is this position.
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});
    void LookAt(const Transform& target, const glm::vec3& worldUp = {0, 1, 0}) { LookAt(target.Position(), worldUp); }
    /// Moves along the object's own axes (Self) or the world axes.
    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);

    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& p) const { return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1)); }
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const { return glm::vec3(WorldToLocalMatrix() * glm::vec4(p, 1)); }
    glm::vec3 TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }

    Transform* Parent() const { return parent_; }
    /// Re-parents; with worldPositionStays the world placement is kept, else the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(size_t(index)); }
    const std::vector<Transform*>& Children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    /// A descendant by a relative path of names ("Panel/Title"); null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    /// Euler angles (degrees, each 0..360) of a rotation, in the Z-X-Y order.
    static glm::vec3 ToEuler(const glm::quat& q);
    static glm::quat FromEuler(const glm::vec3& degrees);

private:
    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1};
};

}  // namespace engine
