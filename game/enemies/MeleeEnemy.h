#pragma once
// An enemy that runs up to the player and strikes: reset on activation, the appearance wait, the
// run along the navigation mesh to the strike point beside the player, a strike every fixed delay
// (each "attack" event of the strike animation costs a heart, cover or not), body hits that halt it
// for half a second, and death. Blasts leave it alone; it drops nothing.

#include "engine/nav/DestinationSetter.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/enemies/CharacterAni.h"
#include "game/enemies/Enemy.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace game {

class MeleeEnemy : public Enemy {
public:
    /// Seconds of real time a body hit holds the runner where it stands.
    static constexpr float kHitPause = 0.5f;
    /// Seconds of game time between two looks at whether the run has arrived.
    static constexpr float kArrivalCheck = 0.1f;

    bool isAlive = true;
    engine::Handle<CharacterAni> ani;
    float hp = 100;
    float fullHp = 100;
    float appearDelay = 0;
    float fixedAttackDealy = 2;
    float attackDelay = 0;
    bool startAttack = false;
    bool moving = false;
    engine::Handle<engine::NavAgent> aI;
    engine::Handle<engine::DestinationSetter> setter;
    std::vector<engine::Handle<engine::Collider>> colliders;
    engine::Handle<engine::Rigidbody> rb;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void AnimationEvent(const std::string& str) override;

    void BodyDamaga(glm::vec3 pos) override;
    void HeadShotDamaga(glm::vec3 pos) override;
    /// Blasts leave melee enemies alone.
    void ExplosionDamage() override {}
    bool IsAlive() const override { return isAlive; }

    /// Body-hit damage by the player's weapon index.
    static int BodyHitDamage(int weapon);

    static void Fields(engine::FieldTable<MeleeEnemy>& t);

private:
    void Init();
    void Move();
    /// The arrival watch, every kArrivalCheck seconds of game time from Move on: on arrival the
    /// runner faces the player and stands ready to strike. Kept in the frame step rather than a
    /// routine, so that a run starts without a heap allocation.
    void CheckReached(float dt);
    void Damage(int dam);
    void Die();
    void SetMoving(bool on);

    bool watching_ = false;
    float nextCheck_ = 0;
    glm::vec3 originPos_{0};
    glm::quat originRot_{1, 0, 0, 0};
    engine::Tween appearTween_;
    engine::Tween resumeTween_;
};

}  // namespace game
