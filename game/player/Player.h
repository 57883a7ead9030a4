#pragma once
// The player's character: the five weapons and their rounds, the shot along the centre of the view
// and where it goes, automatic fire, reloading, the press-drag-release aim with its cameras, the
// kill combo, the hearts, defeat and retry.

#include "engine/tween/Tween.h"
#include "game/SceneInstance.h"
#include "game/combat/Shooter.h"

#include <glm/vec3.hpp>

#include <array>
#include <string>
#include <vector>

// What the player's handles point to: the files that follow them include these.
namespace engine {
class Camera;
class CameraBrain;
class ImpulseSource;
class MeshRenderer;
class Slider;
class ThirdPersonFollow;
class VirtualCamera;
struct RaycastHit;
}  // namespace engine

namespace game {

class CamRotation;
class CharacterAni;
class EnemyParent;
class FinishBullet;
class HideObjects;
class PlayerPosition;

class Player : public Shooter {
public:
    using Weapon = Shooter::Weapon;
    using Shooter::kWeaponCount;
    /// Magazine size by weapon index.
    static constexpr std::array<int, kWeaponCount> BulletAmount = {6, 10, 24, 50, 6};

    /// Reads empty once the player is destroyed.
    static inline SceneInstance<Player, ProgressPlayer> instance{"Player", ProgressPlayer::place};

    // Shooting and ammunition.
    Weapon weapon = Weapon::HandGun;
    engine::Handle<engine::ImpulseSource> source;
    float attackDelay = 0;
    /// Seconds between automatic shots, by weapon index; only the M4 and the Uzi fire on their own.
    std::array<float, kWeaponCount> fixedAttackDelay{0.3f, 0.3f, 0.12f, 0.08f, 0.3f};
    std::vector<engine::Handle<engine::GameObject>> weaponObjects;
    /// Muzzle point where bazooka shells appear.
    engine::Handle<engine::GameObject> bazookaPosition;
    int combo = -1;
    float fixedComboDelay = 3;
    float comboDelay = 0;
    float comboCancle = -0.1f;
    float bonusKill = 0;

    // Aiming and cameras.
    engine::Handle<CharacterAni> ani;
    /// The over-the-shoulder aim camera's object; active while aiming.
    engine::Handle<engine::GameObject> shoulderCam;
    engine::Handle<engine::VirtualCamera> aimCam;
    engine::Handle<engine::ThirdPersonFollow> aimtransposer;
    engine::Handle<engine::Camera> mainCam;
    engine::Handle<engine::CameraBrain> brain;
    bool touch = false;
    bool reloading = false;
    bool moving = false;
    bool isAlive = true;
    float mouseSensitivity = 100;
    float rotY = 0;
    float rotX = 0;
    /// The pending return to cover after a shot.
    engine::Tween camEnableTween;
    engine::Handle<CamRotation> camRotation;
    engine::Handle<engine::GameObject> quitCanvas;
    /// The finishing shot; input waits while its object is active.
    engine::Handle<FinishBullet> finishBullet;

    // Read by the enemies and the finishing shot.
    engine::Handle<engine::GameObject> damagePosition;
    std::vector<engine::Handle<engine::GameObject>> dummyTargets;
    std::vector<engine::Handle<engine::GameObject>> meleeEnemyTargetPosition;
    std::vector<engine::Handle<engine::GameObject>> bulletPos;
    engine::Handle<engine::MeshRenderer> SkinnedMesh;
    /// The defeat screen.
    engine::Handle<engine::GameObject> dieObj;

    // Moving between firing positions.
    engine::Handle<PlayerPosition> nextPosition;
    engine::Handle<EnemyParent> enemyParent;
    engine::Handle<HideObjects> hideObjects;
    /// The stage result screen, shown while the player moves on.
    engine::Handle<engine::GameObject> resultObj;
    /// The final clear panel.
    engine::Handle<engine::GameObject> clear;
    /// The hint shown from stage 1 on.
    engine::Handle<engine::GameObject> shadowDesc;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    /// The character's animation events are not the player's business.
    void AnimationEvent(const std::string&) override {}

    // What combat and the enemies see of the player.
    Weapon CurrentWeapon() const override { return weapon; }
    engine::Camera* MainCamera() const override;
    bool Exposed() const override;
    engine::GameObject* BazookaMuzzle() const override;
    bool ResultShowing() const override;
    bool DefeatShowing() const override;
    engine::GameObject* DamagePosition() const override;
    const std::vector<engine::Handle<engine::GameObject>>& DummyTargets() const override { return dummyTargets; }
    EnemyParent* Enemies() const override;
    engine::GameObject* MeleeTarget() const override;
    int Combo() const override { return combo; }
    float BonusKill() const override { return bonusKill; }
    void SetBonusKill(float bonus) override { bonusKill = bonus; }
    FinishBullet* Finish() const override;
    engine::GameObject* WeaponModel(int index) const override;
    engine::GameObject* Muzzle(int index) const override;
    const std::vector<engine::Handle<engine::GameObject>>& WeaponModels() const override { return weaponObjects; }
    engine::CameraBrain* Brain() const override;
    engine::ImpulseSource* Impulse() const override;

    void Shoot();
    void AutoAttack();
    void HitEffect(const glm::vec3& position) override;
    void AddBullet(int weaponNumber, int magazine);
    void EquipWeapon(bool isAttack);
    void AddCombo() override;
    void Reload();

    void Targetting();
    void TouchUp();
    void ZoomAimCam(engine::Handle<engine::Slider> slider);
    void TargetTutoDisable();

    void Damage() override;
    void Die();
    void ReTry();
    void GetHP() override;
    void GetFullHP();
    void QuitGame();

    void GoToNextPosition();
    /// The run to the next position, started by name.
    engine::Routine CheckReached();
    void NextCity();
    void StartNewStage();
    void SetPlayerPosition() override;

    // What the record sees of the player.
    const engine::Handle<engine::GameObject>& ShoulderCam() const override { return shoulderCam; }
    const std::vector<engine::Handle<engine::GameObject>>* StageCams() const override;
    const std::vector<int>* ZoomValues() const override;
    engine::VirtualCamera* AimCam() const override;
    engine::ThirdPersonFollow* AimTransposer() const override;
    size_t CoverCount() const override;
    engine::GameObject* CoverObject(size_t stage) const override;
    engine::GameObject* EnemyGroups() const override;
    void ShowOnlyGroup(int stage) override;
    const engine::Handle<engine::GameObject>& FinalClear() const override { return clear; }

    static void Fields(engine::FieldTable<Player>& t);

private:
    bool AimCamActive() const;
    bool HandGunEmpty() const;
    int Rounds(Weapon w) const;
    /// The current stage's camera, the view in cover; null when there is none.
    engine::GameObject* StageCam() const;
    /// The release of an aim: fire or reload by weapon, then back to cover.
    void Release();
    void ReturnToCover();
    /// Back to cover after a shot, on real time; a new press cancels it.
    void ReturnToCoverLater();
    /// Routes a shot by the tag of what it hit; false when the shot is void (a dead enemy's head).
    bool RouteHit(const engine::RaycastHit& hit, Weapon w);
    void FireShell(const glm::vec3& target, const glm::vec3& lookAt);
    void FinishReload(Weapon w);
    /// Each weapon's "MuzzleFlash", found once at the start; empty where its muzzle has none.
    std::array<engine::Handle<engine::GameObject>, kWeaponCount> muzzleFlash_;
    /// The fade to the next area: the groups of the first city off, the relocation, the fade back.
    void BeginAreaChange();
    /// The stage title's growth (or shrinking) and its pending return.
    engine::Tween stageTitleGrow_;
    engine::Tween stageTitleHide_;
};

}  // namespace game
