/*
 * Steps an animator through a fixed list of named poses by setting its controller's parameters.
 * Start shows the first pose, Update moves on whenever the interval has passed, and Show
 * translates a pose into parameters.
 */
#include "game/art/PoseCycle.h"

#include "engine/core/Time.h"

#include <array>

namespace game {

namespace {
constexpr std::array<std::string_view, PoseCycle::kPoseCount> kNames{"idle",  "aim",    "shoot",  "reload", "flinch",
                                                                     "run",   "crouch", "defend", "melee",  "die"};
}

std::string_view PoseCycle::PoseName(int p) { return p >= 0 && p < kPoseCount ? kNames[size_t(p)] : std::string_view{}; }

void PoseCycle::Start() {
    if (!animator) animator = engine::Handle<engine::Animator>(GetComponent<engine::Animator>());
    // Wraps any number into range, negatives included: with ten poses, -1 gives -1, then 9, and
    // stays 9.
    pose = ((pose % kPoseCount) + kPoseCount) % kPoseCount;
    Show(pose);
}

void PoseCycle::Update() {
    held_ += engine::Time::DeltaTime();
    // An interval of zero or less holds the current pose.
    if (interval <= 0 || held_ < interval) return;
    held_ = 0;
    pose = (pose + 1) % kPoseCount;
    Show(pose);
}

void PoseCycle::Show(int p) {
    engine::Animator* a = animator.Get();
    if (!a || !a->Controller()) return;
    const std::string_view name = PoseName(p);
    const bool armed = name != "idle" && name != "melee" && name != "die" && name != "crouch" && name != "defend";
    a->SetInteger("WeaponType_int", armed ? weaponType : 0);
    // These values are written for every pose, so each call also clears what the previous pose had
    // set.
    a->SetFloat("Speed_f", name == "run" ? 1.0f : 0.0f);
    a->SetBool("Shoot_b", name == "shoot");
    a->SetBool("Reload_b", name == "reload");
    a->SetBool("Crouch_b", name == "crouch");
    a->SetBool("defend", name == "defend");
    a->SetBool("Death_b", name == "die");
    if (name == "flinch") a->SetTrigger("damage");
    if (name == "melee") a->SetTrigger("meleeAttack1");
}

}  // namespace game
