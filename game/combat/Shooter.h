#pragma once
// The player as the fights see it from below: what the record sees of it, the weapon in hand, the
// cameras a shot and the enemies' marks are seen through, the screens that end a fight, and the hits
// it takes. The player's character implements it; combat and the enemies reach the player only
// through it.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/progression/ProgressPlayer.h"

#include <glm/vec3.hpp>

#include <vector>

namespace engine {
class Camera;
class CameraBrain;
class GameObject;
class ImpulseSource;
struct RaycastHit;
}  // namespace engine

namespace game {

class EnemyParent;
class FinishBullet;

class Shooter : public ProgressPlayer {
public:
    /// The player in the scene, or null when there is none.
    static Shooter* Current() { return static_cast<Shooter*>(ProgressPlayer::Current()); }

    /// The camera shots are fired through: the player's main camera, or the scene's when there is
    /// no player.
    static engine::Camera* ShotCamera();
    /// What a shot along the centre of `camera`'s view meets: the nearest volume within the
    /// shot's range, past the player's own. The aim mark asks the same.
    static bool CentreLineHit(const engine::Camera& camera, engine::RaycastHit& hit);

    virtual Weapon CurrentWeapon() const = 0;
    /// The camera the player sees through; null when it has none.
    virtual engine::Camera* MainCamera() const = 0;
    /// Out of cover: the aiming camera is on, and enemy bullets can hit.
    virtual bool Exposed() const = 0;
    /// The muzzle point where bazooka shells appear; null when there is none.
    virtual engine::GameObject* BazookaMuzzle() const = 0;
    /// The stage result screen is up: the player is moving on.
    virtual bool ResultShowing() const = 0;
    /// The defeat screen is up.
    virtual bool DefeatShowing() const = 0;

    /// Where an enemy's aimed shot goes; null when there is none.
    virtual engine::GameObject* DamagePosition() const = 0;
    /// Points about the player an enemy's plain shot picks from.
    virtual const std::vector<engine::Handle<engine::GameObject>>& DummyTargets() const = 0;
    /// The stages' enemy groups.
    virtual EnemyParent* Enemies() const = 0;
    /// The strike point beside the player that melee enemies run for; null when there is none.
    virtual engine::GameObject* MeleeTarget() const = 0;

    // The kill combo and the bonus toward a drop.
    virtual int Combo() const = 0;
    virtual void AddCombo() = 0;
    virtual float BonusKill() const = 0;
    virtual void SetBonusKill(float bonus) = 0;

    // The finishing shot on the stage's last enemy.
    virtual FinishBullet* Finish() const = 0;
    /// The weapon model and its muzzle point by weapon index; null where there is none.
    virtual engine::GameObject* WeaponModel(int index) const = 0;
    virtual engine::GameObject* Muzzle(int index) const = 0;
    /// Every weapon model the player holds.
    virtual const std::vector<engine::Handle<engine::GameObject>>& WeaponModels() const = 0;
    virtual engine::CameraBrain* Brain() const = 0;
    virtual engine::ImpulseSource* Impulse() const = 0;

    /// The spark and sound of a hit at `position`.
    virtual void HitEffect(const glm::vec3& position) = 0;
    /// An enemy bullet hit the player.
    virtual void Damage() = 0;
    /// A picked-up heart.
    virtual void GetHP() = 0;
};

}  // namespace game
