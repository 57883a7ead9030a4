#pragma once
// The base of collision volumes. A volume on an object with a Rigidbody moves with that body;
// any other volume is static scenery or follows its transform (tweens move it).

#include "engine/core/Component.h"
#include "engine/physics/PhysicsField.h"

#include <glm/vec3.hpp>

#include <memory>

namespace engine {

class Mesh;
class Rigidbody;
struct ColliderBody;

/// What a volume looks like, in the object's local space before scaling.
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Mesh, ConvexHull };
    Kind kind = Kind::Box;
    glm::vec3 size{1};
    float radius = 0.5f;
    float height = 2;
    int direction = 1;  // capsule axis: 0 X, 1 Y, 2 Z
    std::shared_ptr<Mesh> mesh;
    bool operator==(const ShapeDesc&) const = default;
};

class Collider : public Component {
public:
    /// A trigger reports overlaps and pushes nothing.
    PhysicsField<bool> isTrigger{false};
    /// Offset of the volume from the object's origin (box, sphere, capsule).
    PhysicsField<glm::vec3> center{glm::vec3(0)};

    ~Collider() override;

    /// The body on the same object, or null (then the volume is static or follows its transform).
    Rigidbody* AttachedRigidbody() const;
    /// Rebuilds the volume now. Edits of size, radius, centre or mesh are also picked up by
    /// the next physics step (or query) on their own.
    void Refresh();

    virtual bool Describe(ShapeDesc& out) const = 0;
    /// The shape is taken from another component (a mesh volume without a mesh of its own uses
    /// the object's MeshFilter), whose edits count as no physics edit: checked at every step.
    virtual bool DescribedByOtherComponents() const { return false; }

    void OnEnable() override;
    void OnDisable() override;

    /// The fields every volume shares; each volume type's table starts with them.
    template <class T>
    static void BaseFields(FieldTable<T>& t) {
        t.Add("isTrigger", &Collider::isTrigger).Add("center", &Collider::center);
    }

private:
    // Physics world bookkeeping: the Bullet side of the volume, while the world holds it.
    friend class PhysicsWorld;
    friend class Rigidbody;
    ColliderBody* body = nullptr;
};

}  // namespace engine
