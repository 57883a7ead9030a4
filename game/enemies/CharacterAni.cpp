/*
 * Translates character actions into animator parameters. Bools, integers and floats keep their
 * value between calls, so a method changes just the ones it names and inherits the rest from
 * whichever call came before; only the rebind in ResetAnimator clears them together. The order of
 * calls therefore matters, and a full reset is a rebind followed by a pose, as OnEnable and
 * AniInit do.
 */
#include "game/enemies/CharacterAni.h"

namespace game {

// A character without an animator (or whose animator is gone) ignores every call but AniInit,
// which looks for one again.

void CharacterAni::Awake() { ani = engine::Handle(GetComponent<engine::Animator>()); }

void CharacterAni::OnEnable() {
    ResetAnimator();
    Idle();
}

void CharacterAni::ResetAnimator() {
    if (ani) ani->Rebind();
}

// Leaves Shoot_b and Reload_b as they were, unlike the overload below; callers that need them
// cleared go through a rebind or ShootIdle first.
void CharacterAni::Idle() {
    if (!ani) return;
    ani->SetInteger("WeaponType_int", int(WeaponType::HandGun));
    ani->SetFloat("Speed_f", 0);
}

// Sets the weapon type to None beside the chosen Animation_int, and clears firing and reloading so
// that neither carries over into the pose.
void CharacterAni::Idle(AniType type) {
    if (!ani) return;
    ani->SetInteger("WeaponType_int", int(WeaponType::None));
    ani->SetInteger("Animation_int", int(type));
    ani->SetFloat("Speed_f", 0);
    ani->SetBool("Shoot_b", false);
    ani->SetBool("Reload_b", false);
}

void CharacterAni::Walk() {
    if (ani) ani->SetFloat("Speed_f", 0.3f);
}

void CharacterAni::Run() {
    if (!ani) return;
    ani->SetInteger("WeaponType_int", int(WeaponType::None));
    ani->SetFloat("Speed_f", 1);
}

void CharacterAni::Shoot() {
    if (ani) ani->SetTrigger("shoot");
}

void CharacterAni::Reload() {
    if (ani) ani->SetTrigger("reload");
}

void CharacterAni::ShootWeapon(WeaponType type) {
    if (!ani) return;
    ani->SetInteger("WeaponType_int", int(type));
    ani->SetBool("Shoot_b", true);
}

void CharacterAni::ShootIdle(WeaponType type) {
    if (!ani) return;
    ani->SetFloat("Speed_f", 0);
    ani->SetInteger("WeaponType_int", int(type));
    ani->SetBool("Shoot_b", false);
}

void CharacterAni::ShootGatling() {
    if (!ani) return;
    ani->SetInteger("WeaponType_int", int(WeaponType::AutoSingleShot));
    ani->SetBool("Shoot_b", true);
    ani->SetBool("FullAuto_b", true);
    ani->SetBool("Reload_b", false);
}

void CharacterAni::ShootSubMachineGun() {
    if (!ani) return;
    ani->SetInteger("WeaponType_int", int(WeaponType::SubMachineGun));
    ani->SetBool("Shoot_b", true);
    ani->SetBool("Reload_b", false);
    ani->SetBool("FullAuto_b", false);
}

void CharacterAni::ReloadTrue() {
    if (ani) ani->SetBool("Reload_b", true);
}

// The rebind comes first because it puts parameters back to their defaults: run after the lines
// below, it would wipe Death_b and the character would not fall.
void CharacterAni::Die() {
    if (!ani) return;
    ResetAnimator();
    ani->SetInteger("WeaponType_int", int(WeaponType::None));
    ani->SetInteger("DeathType_int", 1);
    ani->SetBool("Death_b", true);
}

void CharacterAni::Damage() {
    if (ani) ani->SetTrigger("damage");
}

void CharacterAni::SittingOnGround() {
    if (ani) ani->SetInteger("Animation_int", int(AniType::SittingOnGround));
}

// Looks the animator up only when the handle is empty, so repeated calls are cheap; the rebind
// also clears Death_b, which lets a dead character be used again.
void CharacterAni::AniInit() {
    if (!ani) ani = engine::Handle(GetComponent<engine::Animator>());
    ResetAnimator();
    Idle();
}

void CharacterAni::MeleeAttack1() {
    if (ani) ani->SetTrigger("meleeAttack1");
}

void CharacterAni::CrouchDown() {
    if (ani) ani->SetBool("Crouch_b", true);
}

void CharacterAni::CrouchUp() {
    if (ani) ani->SetBool("Crouch_b", false);
}

void CharacterAni::DefendStart() {
    if (!ani) return;
    ani->SetBool("defend", true);
    ani->SetInteger("WeaponType_int", int(WeaponType::HandGun));
}

// Idle puts the weapon type at HandGun, the value DefendStart set, so lowering the guard changes
// the defend flag and stops any movement.
void CharacterAni::DefendEnd() {
    if (!ani) return;
    ani->SetBool("defend", false);
    Idle();
}

void CharacterAni::MinigunIdle() {
    if (!ani) return;
    ani->SetInteger("WeaponType_int", int(WeaponType::MiniGun));
    ani->SetBool("Shoot_b", false);
}

}  // namespace game
