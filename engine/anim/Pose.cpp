/*
 * Holds the fixed skeleton as a table of names, parents and bind offsets, and blends two poses
 * part by part. The lookups index the table by BodyPart, so its rows must follow the order of that
 * enum; BodyPart::Count stands for no part.
 */
#include "engine/anim/Pose.h"

namespace engine {
namespace {

struct PartInfo {
    std::string_view name;
    BodyPart parent;
    // Relative to the parent: from hips to foot the heights add up to 1 - 0.05 - 0.45 - 0.45 =
    // 0.05.
    glm::vec3 offset;
};

// A 1.8 m figure standing at the origin, facing +Z.
constexpr std::array<PartInfo, kBodyPartCount> kParts{{
    {"Hips", BodyPart::Count, {0, 1.0f, 0}},
    {"Spine", BodyPart::Hips, {0, 0.12f, 0}},
    {"Chest", BodyPart::Spine, {0, 0.22f, 0}},
    {"Neck", BodyPart::Chest, {0, 0.22f, 0}},
    {"Head", BodyPart::Neck, {0, 0.1f, 0}},
    {"UpperArmL", BodyPart::Chest, {-0.2f, 0.18f, 0}},
    {"LowerArmL", BodyPart::UpperArmL, {0, -0.3f, 0}},
    {"HandL", BodyPart::LowerArmL, {0, -0.26f, 0}},
    {"UpperArmR", BodyPart::Chest, {0.2f, 0.18f, 0}},
    {"LowerArmR", BodyPart::UpperArmR, {0, -0.3f, 0}},
    {"HandR", BodyPart::LowerArmR, {0, -0.26f, 0}},
    {"UpperLegL", BodyPart::Hips, {-0.1f, -0.05f, 0}},
    {"LowerLegL", BodyPart::UpperLegL, {0, -0.45f, 0}},
    {"FootL", BodyPart::LowerLegL, {0, -0.45f, 0}},
    {"UpperLegR", BodyPart::Hips, {0.1f, -0.05f, 0}},
    {"LowerLegR", BodyPart::UpperLegR, {0, -0.45f, 0}},
    {"FootR", BodyPart::LowerLegR, {0, -0.45f, 0}},
}};

}  // namespace

std::string_view BodyPartName(BodyPart part) { return part == BodyPart::Count ? std::string_view{} : kParts[size_t(part)].name; }

// Gives Count for an unknown name, which the controller loader reports as an error.
BodyPart FindBodyPart(std::string_view name) {
    for (int i = 0; i < kBodyPartCount; ++i)
        if (kParts[size_t(i)].name == name) return BodyPart(i);
    return BodyPart::Count;
}

// Hips has Count as its parent, so a walk up the chain ends there.
BodyPart BodyPartParent(BodyPart part) { return part == BodyPart::Count ? BodyPart::Count : kParts[size_t(part)].parent; }

glm::vec3 BodyPartBindOffset(BodyPart part) { return part == BodyPart::Count ? glm::vec3(0) : kParts[size_t(part)].offset; }

// Outside 0 to 1 the nearer pose is returned unchanged; at t = 0.25 the hips have moved a quarter
// of the way.
Pose Pose::Blend(const Pose& a, const Pose& b, float t) {
    if (t <= 0) return a;
    if (t >= 1) return b;
    Pose out;
    for (size_t i = 0; i < out.rotations.size(); ++i) out.rotations[i] = glm::slerp(a.rotations[i], b.rotations[i], t);
    out.hipsOffset = a.hipsOffset + (b.hipsOffset - a.hipsOffset) * t;
    return out;
}

}  // namespace engine
