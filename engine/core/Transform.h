#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy.
// Left-handed, Y up, +Z forward; Euler angles in degrees, applied Z, then X, then Y.
// Every file with a component includes this one, so it names glm's quaternion and matrix types
// without their headers (the quaternion's alone doubles a component's compile): code that does
// rotation or matrix arithmetic includes <glm/gtc/quaternion.hpp> or <glm/mat4x4.hpp> itself.

#include <glm/fwd.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Transform {
public:
    enum class Space { Self, World };

    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    const glm::vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) {
        if (p != localPosition_) localPosition_ = p, Moved();
    }
    glm::quat LocalRotation() const;
    void SetLocalRotation(const glm::quat& q);
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) {
        if (s != localScale_) localScale_ = s, Moved();
    }
    /// How far the interface layout has moved an element from its local position, in its parent's
    /// units: its anchor's move since the reference layout (engine/ui/Canvas.h). Part of where the
    /// object is (its matrices and world position), never of LocalPosition; 0 off a canvas.
    const glm::vec3& AnchorShift() const { return anchorShift_; }
    void SetAnchorShift(const glm::vec3& shift) {
        if (shift != anchorShift_) anchorShift_ = shift, Moved();
    }

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 LossyScale() const;

    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);

    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;

    /// Turns the forward axis towards a world point; no change when the point is this position.
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});
    void LookAt(const Transform& target, const glm::vec3& worldUp = {0, 1, 0}) { LookAt(target.Position(), worldUp); }
    /// Moves along the object's own axes (Self) or the world axes.
    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);

    /// The placement relative to the parent: translation (local position and anchor shift) ×
    /// rotation × scale.
    glm::mat4 LocalMatrix() const;
    /// Kept from the last call until this transform or one above it moves (or is re-parented).
    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;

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

    /// How many times the kept world placement was worked out again: it changes only after this
    /// transform or one above it moved, so a reader can tell a still object from a moved one.
    uint32_t WorldRebuilds() const { return rebuilds_; }
    /// The same number for as long as neither this transform nor one above it moves (or is
    /// re-parented), a new one after: a reader that keeps it sees a change without comparing
    /// placements. Works out the world placement if it is stale.
    uint32_t WorldVersion() const {
        if (stale_) RebuildWorld();
        return rebuilds_;
    }

    /// Changes whenever an object anywhere gets a new parent, a new place among its siblings or a
    /// new scene, and when the active scene is replaced: an order worked out from the hierarchy
    /// holds for as long as this number does.
    static uint64_t HierarchyVersion();
    /// Called by whatever changes the hierarchy.
    static void HierarchyChanged();

private:
    // Every transform is its object's: made with it, and its children lists kept by it as objects
    // join and leave the hierarchy.
    friend class GameObject;
    explicit Transform(GameObject& owner) : owner_(owner) {}

    /// Marks the kept world placement of this transform and everything below it stale. A stale
    /// transform's descendants are all stale, so the walk stops at the first one already marked.
    void Moved();
    void RebuildWorld() const;

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0};
    glm::vec4 localRotation_{0, 0, 0, 1};  // the quaternion's x, y, z, w
    glm::vec3 localScale_{1};
    glm::vec3 anchorShift_{0};
    // The world matrix (columns) and rotation (x, y, z, w), worked out on demand.
    mutable glm::vec4 world_[4];
    mutable glm::vec4 worldRotation_{0, 0, 0, 1};
    mutable bool stale_ = true;
    mutable uint32_t rebuilds_ = 0;
};

}  // namespace engine
