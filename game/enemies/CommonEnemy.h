#pragma once
// An ordinary gun-carrying enemy: reset on activation, the appearance wait, the run to its firing
// spot, volleys with the warning roll ahead of each, body, head and blast hits, death with the
// combo, bonus and drops, and the slow-motion last-bullet sequence of a group's last enemy.

#include "engine/tween/Tween.h"
#include "game/enemies/Enemy.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

// What the enemy's handles point to: the files that follow them include these.
namespace engine {
class Collider;
class RangeSensor;
class Rigidbody;
}  // namespace engine

namespace game {

class CharacterAni;

class CommonEnemy : public Enemy {
public:
    bool isAlive = true;
    engine::Handle<CharacterAni> ani;
    float hp = 100;
    float fullHp = 100;
    engine::Handle<engine::RangeSensor> sensor;
    glm::vec3 destPosition{0};
    float appearDelay = 0;
    float fixedAttackDealy = 3;
    int accuracy = 50;
    float attackDelay = 0;
    bool startAttack = false;
    engine::Handle<engine::GameObject> gunTransform;
    std::vector<engine::Handle<engine::Collider>> colliders;
    engine::Handle<engine::GameObject> arrowCanvas;
    glm::vec3 originPos{0};
    glm::vec3 damPos{0};
    engine::Handle<engine::Rigidbody> rb;
    bool disappearAfterExplosion = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void AnimationEvent(const std::string& str) override;

    void BodyDamaga(glm::vec3 pos) override;
    void HeadShotDamaga(glm::vec3 pos) override;
    void ExplosionDamage() override;
    bool IsAlive() const override { return isAlive; }
    /// True when the range sensor detects anything.
    bool CheckInsight() const;

    static void Fields(engine::FieldTable<CommonEnemy>& t);

private:
    void Init();
    void Move();
    void Shoot();
    void CheckArrow();
    void Damage(int dam, bool checkBullet);
    void Die();
    void LastBullet();
    void GetWeapon();
    engine::Routine CheckYPos(float y);

    /// The kill test of the group's last enemy: every other enemy of the current group is counted.
    bool IsLastEnemy() const;
    /// A small weapon pickup over the enemy's place on the HUD.
    void Drop();
    /// Back to the pool: re-parented to the pool's object and deactivated.
    void ReturnArrow();

    engine::Tween appearTween_;
    engine::Tween moveTween_;
    /// The count of this death, 1.5 s on; a deactivation does not cancel it (a blast may hide the
    /// enemy at once, and its kill must still count).
    engine::Tween killTween_;
    // The last-bullet sequence on real time. It restores the clock, the camera and the finishing
    // bullet, so the enemy's deactivation does not cancel it.
    engine::Tween finishStep_, weaponStep_, cleanupStep_, timeScaleTween_, fovTween_;
};

}  // namespace game
