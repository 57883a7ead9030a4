#pragma once
// The per-body-part output of an animator: a local rotation for each part of the character's
// skeleton and an offset of the hips, relative to the bind pose below. A renderer builds the
// figure from BindOffset/Parent and these rotations.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <string_view>

namespace engine {

enum class BodyPart {
    Hips, Spine, Chest, Neck, Head,
    UpperArmL, LowerArmL, HandL,
    UpperArmR, LowerArmR, HandR,
    UpperLegL, LowerLegL, FootL,
    UpperLegR, LowerLegR, FootR,
    Count
};
inline constexpr int kBodyPartCount = int(BodyPart::Count);

/// The name used in controller files ("UpperArmR"); "" for Count.
std::string_view BodyPartName(BodyPart part);
/// A part by its name; Count when unknown.
BodyPart FindBodyPart(std::string_view name);
/// The part this one hangs from; Count for the hips.
BodyPart BodyPartParent(BodyPart part);
/// Where the part's joint sits in its parent's space in the bind pose (metres, Y up, +Z forward).
glm::vec3 BodyPartBindOffset(BodyPart part);

struct Pose {
    std::array<glm::quat, kBodyPartCount> rotations;
    glm::vec3 hipsOffset{0};

    Pose() { rotations.fill(glm::quat(1, 0, 0, 0)); }
    const glm::quat& Rotation(BodyPart part) const { return rotations[size_t(part)]; }

    /// The pose a fraction `t` of the way from `a` to `b`.
    static Pose Blend(const Pose& a, const Pose& b, float t);
};

}  // namespace engine
