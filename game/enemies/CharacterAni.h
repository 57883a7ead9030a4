#pragma once
// Turns a character's intentions (run, aim, fire, flinch, die, strike) into settings of the
// animator on the same object. Every character shares one controller layout and these names.

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

namespace game {

class CharacterAni : public engine::Component {
public:
    enum class WeaponType {
        None = 0, HandGun = 1, AutoSingleShot = 2, AutoSingleShot0 = 3, Shotgun = 4, Rifle = 5, Rifle0 = 6,
        SubMachineGun = 7, RPGShoot = 8, MiniGun = 9, ThrowGrenade = 10
    };
    enum class AniType {
        None = 0, CrossArm = 1, HandOnHips = 2, CheckWatch = 3, SexyDance = 4, Smoking = 5, Salute = 6,
        WipeMouth = 7, LeaningAgainstWall = 8, SittingOnGround = 9
    };

    /// The controller file of that layout, relative to the content folder: what a character's
    /// animator names.
    static constexpr const char* kController = "anim/character.json";

    /// The animator on this object, taken at creation (and again by AniInit when lost).
    engine::Handle<engine::Animator> ani;

    void Awake() override;
    void OnEnable() override;

    void Idle();
    void Idle(AniType type);
    void Walk();
    void Run();
    void Shoot();
    void Reload();
    void ShootWeapon(WeaponType type);
    void ShootIdle(WeaponType type);
    void ShootGatling();
    void ShootSubMachineGun();
    void ReloadTrue();
    void Die();
    void Damage();
    void SittingOnGround();
    void AniInit();
    void MeleeAttack1();
    void CrouchDown();
    void CrouchUp();
    void DefendStart();
    void DefendEnd();
    void MinigunIdle();

    // "Idle" is listed twice: first without an argument, then with an AniType.
    static void Fields(engine::FieldTable<CharacterAni>& t) {
        t.Add("ani", &CharacterAni::ani)
            .Method("Idle", static_cast<void (CharacterAni::*)()>(&CharacterAni::Idle))
            .Method("Idle", static_cast<void (CharacterAni::*)(AniType)>(&CharacterAni::Idle))
            .Method("Walk", &CharacterAni::Walk).Method("Run", &CharacterAni::Run).Method("Shoot", &CharacterAni::Shoot)
            .Method("Reload", &CharacterAni::Reload).Method("ShootWeapon", &CharacterAni::ShootWeapon)
            .Method("ShootIdle", &CharacterAni::ShootIdle).Method("ShootGatling", &CharacterAni::ShootGatling)
            .Method("ShootSubMachineGun", &CharacterAni::ShootSubMachineGun).Method("ReloadTrue", &CharacterAni::ReloadTrue)
            .Method("Die", &CharacterAni::Die).Method("Damage", &CharacterAni::Damage)
            .Method("SittingOnGround", &CharacterAni::SittingOnGround).Method("AniInit", &CharacterAni::AniInit)
            .Method("MeleeAttack1", &CharacterAni::MeleeAttack1).Method("CrouchDown", &CharacterAni::CrouchDown)
            .Method("CrouchUp", &CharacterAni::CrouchUp).Method("DefendStart", &CharacterAni::DefendStart)
            .Method("DefendEnd", &CharacterAni::DefendEnd).Method("MinigunIdle", &CharacterAni::MinigunIdle);
    }

private:
    /// Rebinds the animator: its default state with default parameter values.
    void ResetAnimator();
};

}  // namespace game
