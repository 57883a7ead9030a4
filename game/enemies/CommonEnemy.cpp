#include "game/enemies/CommonEnemy.h"

namespace game {

void CommonEnemy::Awake() {}
void CommonEnemy::OnEnable() {}
void CommonEnemy::Update() {}
void CommonEnemy::AnimationEvent(const std::string&) {}
void CommonEnemy::BodyDamaga(glm::vec3) {}
void CommonEnemy::HeadShotDamaga(glm::vec3) {}
void CommonEnemy::ExplosionDamage() {}
bool CommonEnemy::CheckInsight() const { return sensor && sensor->DetectedCount() > 0; }
void CommonEnemy::Init() {}
void CommonEnemy::Move() {}
void CommonEnemy::Shoot() {}
void CommonEnemy::CheckArrow() {}
void CommonEnemy::Damage(int, bool) {}
void CommonEnemy::Die() {}
void CommonEnemy::LastBullet() {}
void CommonEnemy::GetWeapon() {}
engine::Routine CommonEnemy::CheckYPos(float) { co_return; }

void CommonEnemy::Fields(engine::FieldTable<CommonEnemy>& t) {
    t.Add("isAlive", &CommonEnemy::isAlive)
        .Add("ani", &CommonEnemy::ani)
        .Add("hp", &CommonEnemy::hp)
        .Add("fullHp", &CommonEnemy::fullHp)
        .Add("sensor", &CommonEnemy::sensor)
        .Add("destPosition", &CommonEnemy::destPosition)
        .Add("appearDelay", &CommonEnemy::appearDelay)
        .Add("fixedAttackDealy", &CommonEnemy::fixedAttackDealy)
        .Add("accuracy", &CommonEnemy::accuracy)
        .Add("attackDelay", &CommonEnemy::attackDelay)
        .Add("startAttack", &CommonEnemy::startAttack)
        .Add("gunTransform", &CommonEnemy::gunTransform)
        .Add("colliders", &CommonEnemy::colliders)
        .Add("arrowCanvas", &CommonEnemy::arrowCanvas)
        .Add("originPos", &CommonEnemy::originPos)
        .Add("damPos", &CommonEnemy::damPos)
        .Add("rb", &CommonEnemy::rb)
        .Add("disappearAfterExplosion", &CommonEnemy::disappearAfterExplosion)
        .Method("BodyDamaga", &CommonEnemy::BodyDamaga)
        .Method("HeadShotDamaga", &CommonEnemy::HeadShotDamaga)
        .Method("ExplosionDamage", &CommonEnemy::ExplosionDamage);
}

}  // namespace game
