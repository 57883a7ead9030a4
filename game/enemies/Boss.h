#pragma once
// A strong enemy with a health bar and one of five authored behaviours: stand and fire (after an
// optional short move), fire seated, duck behind cover and pop up at random spots, or shuttle
// between a firing spot and a hiding spot. It carries a hand gun, a sub-machine gun, a rifle or a
// gatling; the gatling fires long timed bursts while its barrels spin, the others fire on their
// shooting animations' "Shoot" events. At death it counts its kill at once and leaves its drop.
//
// Authoring slips are taken softly: a volley of no shots ends after its first, a missing spot
// leaves the boss where it stands, and a boss with no health shows an empty bar.

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/combat/RotateXYZ.h"
#include "game/enemies/CharacterAni.h"
#include "game/enemies/Enemy.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace game {

class Boss : public Enemy {
public:
    enum class BehaviorType { RandomPosition = 0, Stand = 1, Sitting = 2, Hide = 3, MoveAndHide = 4 };
    enum class WeaponType { HandGun = 0, SubMachineGun = 1, Rifle = 2, Gatling = 3 };
    enum class GetWeapon { None = 0, HandGun = 1, ShotGun = 2, M4 = 3, Uzi = 4, Bazooka = 5, HP = 6, Explosion = 7, PlayerExplosion = 8 };

    /// What a bazooka blast takes from a boss.
    static constexpr int kBlastDamage = 300;
    /// What a head shot takes, whatever the weapon.
    static constexpr float kHeadShotDamage = 100;
    /// Shots in a gatling burst after its first.
    static constexpr int kGatlingShots = 30;

    BehaviorType behaviorType = BehaviorType::Stand;
    WeaponType weaponType = WeaponType::HandGun;
    GetWeapon getWeapon = GetWeapon::None;
    bool isAlive = true;
    float fullHp = 1000;
    float hp = 1000;
    /// Percent: the chance that a shot is aimed at the player rather than near them.
    float accuracy = 50;
    bool moveAtStart = false;
    /// The bar's fill; the object two levels above it is the bar's display, shown and hidden whole.
    engine::Handle<engine::Image> hpBar;
    engine::Handle<CharacterAni> ani;
    float attackDelay = 0;
    float fixedAttackDealy = 5;
    std::vector<engine::Handle<engine::Collider>> colliders;
    engine::Handle<engine::Rigidbody> rb;
    engine::Handle<engine::GameObject> gunTransform;
    /// Entry 0 is where the start move goes.
    std::vector<engine::Handle<engine::GameObject>> nextPositions;
    bool moving = false;
    bool shootgatling = false;
    /// Shots per animation-driven volley; during a gatling burst, the shots left in it.
    int tottalShootCount = 3;
    int shootCount = 0;
    /// Local positions where a hiding boss pops up.
    std::vector<glm::vec3> hidePositions;
    engine::Handle<RotateXYZ> gatlingRotation;
    /// World positions of the shuttle: the firing spot, then the hiding spot.
    std::vector<glm::vec3> moveHidePosition;
    float gatlingDelay = 0.5f;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void AnimationEvent(const std::string& str) override;

    void BodyDamaga(glm::vec3 pos) override;
    void HeadShotDamaga(glm::vec3 pos) override;
    void ExplosionDamage() override { Damage(kBlastDamage); }
    bool IsAlive() const override { return isAlive; }
    void Damage(int dam);

    /// The bar's display (the fill's parent's parent), or null.
    engine::GameObject* HpBarDisplay() const;

    static void Fields(engine::FieldTable<Boss>& t);

private:
    void Init();
    void Move();
    void Hide();
    void Appear();
    void MoveAndHide();
    void MoveToHidePosition();
    void StartHandGunVolley();
    void StartSubMachineGunVolley();
    /// Entry i of the shuttle's spots; a missing one is where the boss stands.
    glm::vec3 ShuttleSpot(size_t i) const;
    void Shoot();
    void RefreshHP();
    void Die();
    void GetBones();

    void ShowBar(bool shown);
    void FacePlayer();
    /// Turns to face `point` on the level: a boss never leans towards what it looks at.
    void Face(const glm::vec3& point);
    /// The volley is complete once the "Shoot" events have reached its count (at least one).
    bool VolleyDone() const;
    /// Runs `action` after `seconds` of real time if the boss still lives then.
    void After(engine::Tween& slot, float seconds, void (Boss::*action)());
    void KillPending();

    bool setupDone_ = false;
    engine::Tween moveTween_;
    // Pending steps, one slot each, so that no step replaces the call it runs from.
    engine::Tween startStep_;    // the start move, or the shuttle's first leg, after setup
    engine::Tween duckStep_;     // ducking again after a volley
    engine::Tween appearStep_;   // popping up after a duck
    engine::Tween volleyStep_;   // the volley 2 s after popping up or leaving the hiding spot
    engine::Tween hideLegStep_;  // the run to the hiding spot after a volley
    engine::Tween shuttleStep_;  // the run back to the firing spot
};

}  // namespace game
