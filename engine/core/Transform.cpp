/*
 * Stores local placement as the source and derives the world matrix and rotation from it when they
 * are read. Setters write a local value and call Moved, which marks the subtree stale; the next
 * matrix or rotation read rebuilds, going up through the parents first. World setters convert
 * their input into the parent's space before storing it. Const reads can therefore write the kept
 * values. Hierarchy edits also bump a process-wide counter, which is separate from the
 * per-transform staleness.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {
// The constructor takes w first while the stored vector keeps it last: the identity (0, 0, 0, 1)
// becomes quat(1, 0, 0, 0).
glm::quat AsQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
glm::vec4 AsVec4(const glm::quat& q) { return glm::vec4(q.x, q.y, q.z, q.w); }
// Atomic: a scene may be built off the frame thread.
std::atomic<uint64_t> hierarchyVersion{0};
}  // namespace

// Relaxed ordering is enough for a change number, but it orders no other memory: seeing a new
// number does not by itself make another thread's hierarchy edits visible.
uint64_t Transform::HierarchyVersion() { return hierarchyVersion.load(std::memory_order_relaxed); }
void Transform::HierarchyChanged() { hierarchyVersion.fetch_add(1, std::memory_order_relaxed); }

glm::quat Transform::LocalRotation() const { return AsQuat(localRotation_); }
void Transform::SetLocalRotation(const glm::quat& q) {
    localRotation_ = AsVec4(glm::normalize(q));
    Moved();
}

glm::vec3 Transform::LocalEulerAngles() const { return ToEuler(LocalRotation()); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = AsVec4(FromEuler(degrees));
    Moved();
}
glm::vec3 Transform::EulerAngles() const { return ToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
glm::vec3 Transform::TransformPoint(const glm::vec3& p) const { return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1)); }
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(p, 1));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::mat4_cast(LocalRotation());
    // Scaling the columns of the rotation applies scale before rotation, the same as multiplying
    // by a scale matrix on the right.
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = glm::vec4(localPosition_ + anchorShift_, 1);
    return m;
}

void Transform::Moved() {
    if (stale_) return;
    stale_ = true;
    for (Transform* c : children_) c->Moved();
}

// Asking the parent for its matrix rebuilds any stale ancestor first, so a fresh transform has
// only fresh ancestors. Moved relies on that to stop early. The rotation is multiplied down
// separately because scale in the matrix would distort one extracted from it.
void Transform::RebuildWorld() const {
    const glm::mat4 local = LocalMatrix();
    const glm::mat4 world = parent_ ? parent_->LocalToWorldMatrix() * local : local;
    for (int i = 0; i < 4; ++i) world_[i] = world[i];
    worldRotation_ = AsVec4(parent_ ? glm::normalize(parent_->Rotation() * LocalRotation()) : LocalRotation());
    stale_ = false;
    ++rebuilds_;
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    if (stale_) RebuildWorld();
    return glm::mat4(world_[0], world_[1], world_[2], world_[3]);
}

// Goes through the parent's matrix only, so it leaves this transform's own stale mark as it is.
glm::vec3 Transform::Position() const {
    const glm::vec3 placed = localPosition_ + anchorShift_;
    return parent_ ? glm::vec3(parent_->LocalToWorldMatrix() * glm::vec4(placed, 1)) : placed;
}

void Transform::SetPosition(const glm::vec3& p) {
    // The anchor shift comes off last because Position adds it back: under an unrotated, unscaled
    // parent at x = 10 with a shift of 2, world x = 15 stores local x = 3.
    localPosition_ = (parent_ ? glm::vec3(parent_->WorldToLocalMatrix() * glm::vec4(p, 1)) : p) - anchorShift_;
    Moved();
}

glm::quat Transform::Rotation() const {
    if (stale_) RebuildWorld();
    return AsQuat(worldRotation_);
}

void Transform::SetRotation(const glm::quat& q) {
    localRotation_ = AsVec4(glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * q : q));
    Moved();
}

glm::vec3 Transform::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    glm::vec3 d = worldPoint - Position();
    // Closer than a millionth of a unit there is no usable direction to normalize.
    if (glm::dot(d, d) < 1e-12f) return;
    d = glm::normalize(d);
    glm::vec3 up = worldUp;
    // An up vector parallel to the view direction leaves no right axis to build. With the default
    // up and a point straight overhead the dot is 1, so +Z takes its place.
    if (std::abs(glm::dot(d, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    SetRotation(glm::quatLookAtLH(d, up));
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    // Uses the rotation alone, so the object's scale does not stretch a Self move.
    SetPosition(Position() + (space == Space::Self ? Rotation() * delta : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    glm::quat r = FromEuler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the World branch multiplies
        // on the left to turn about the world's.
        localRotation_ = AsVec4(glm::normalize(LocalRotation() * r));
        Moved();
    } else {
        SetRotation(r * Rotation());
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // IsChildOf also refuses a parent from this transform's own subtree, which would close a loop
    // and make the upward walks endless.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
    // World values are read through parent_, so they must be taken before it changes.
    glm::vec3 position = Position(), scale = LossyScale();
    glm::quat rotation = Rotation();
    owner_.DetachFromParent();
    parent_ = parent;
    owner_.AttachToParent();
    Moved();
    if (worldPositionStays) {
        SetPosition(position);
        SetRotation(rotation);
        glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1);
        // World scale 6 under a parent scale of -2 gives 6 / 2 * -1 = -3, and -2 * -3 is 6 again.
        // The floor of 1e-6 avoids dividing by zero.
        localScale_ = scale / glm::max(glm::abs(parentScale), glm::vec3(1e-6f)) * glm::sign(parentScale);
        Moved();
    }
    owner_.RefreshActivation();  // after the placement, so activation steps see where the object is
}

int Transform::GetSiblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : owner_.SiblingList();
    return int(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = parent_ ? parent_->children_ : owner_.SiblingList();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) return;
    siblings.erase(it);
    // Clamped after the removal, so the limit is the shortened list: with three siblings, index 9
    // becomes 2, the last place.
    index = std::clamp(index, 0, int(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    HierarchyChanged();
}

// Takes one name per step: "Panel/Title" finds the child Panel, then Title among its children. The
// first child with a matching name wins, with no return to a later namesake if the rest of the
// path fails. An empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->owner_.name == name) { next = c; break; }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

// The walk starts at this transform, so it counts as its own child.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // Rounding noise just below a full turn reads as 0, so -0.00001 does not show up as 360.
    if (d >= 359.9999f) d = 0;
    return d;
}
}  // namespace

glm::vec3 Transform::ToEuler(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[column][row]
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: fold the roll into the heading
        // Near a pitch of 90 degrees either way, heading and roll turn about the same axis, so
        // only their combination can be recovered.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::quat Transform::FromEuler(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    // The rightmost factor acts first. ToEuler reads its matrix elements for exactly this product,
    // so the two must change together.
    return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                          glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

}  // namespace engine
