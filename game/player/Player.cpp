#include "game/player/Player.h"

namespace game {

void Player::Awake() {}
void Player::Start() {}
void Player::Update() {}
void Player::OnDestroy() {}
void Player::OnTriggerEnter(engine::Collider&) {}
void Player::Shoot() {}
void Player::AutoAttack() {}
void Player::HitEffect(const glm::vec3&) {}
void Player::AddBullet(int, int) {}
void Player::EquipWeapon(bool) {}
void Player::AddCombo() {}
void Player::Reload() {}
void Player::Targetting() {}
void Player::TouchUp() {}
void Player::ZoomAimCam(engine::Handle<engine::Slider>) {}
void Player::TargetTutoDisable() {}
void Player::Damage() {}
void Player::Die() {}
void Player::ReTry() {}
void Player::GetHP() {}
void Player::GetFullHP() {}
void Player::QuitGame() {}

void Player::Fields(engine::FieldTable<Player>& t) {
    t.Add("weapon", &Player::weapon)
        .Add("source", &Player::source)
        .Add("attackDelay", &Player::attackDelay)
        .Add("fixedAttackDelay", &Player::fixedAttackDelay)
        .Add("weaponObjects", &Player::weaponObjects)
        .Add("bazookaPosition", &Player::bazookaPosition)
        .Add("combo", &Player::combo)
        .Add("fixedComboDelay", &Player::fixedComboDelay)
        .Add("comboDelay", &Player::comboDelay)
        .Add("comboCancle", &Player::comboCancle)
        .Add("bonusKill", &Player::bonusKill)
        .Add("ani", &Player::ani)
        .Add("shoulderCam", &Player::shoulderCam)
        .Add("aimCam", &Player::aimCam)
        .Add("aimtransposer", &Player::aimtransposer)
        .Add("mainCam", &Player::mainCam)
        .Add("brain", &Player::brain)
        .Add("touch", &Player::touch)
        .Add("reloading", &Player::reloading)
        .Add("moving", &Player::moving)
        .Add("isAlive", &Player::isAlive)
        .Add("mouseSensitivity", &Player::mouseSensitivity)
        .Add("rotY", &Player::rotY)
        .Add("rotX", &Player::rotX)
        .Add("camRotation", &Player::camRotation)
        .Add("quitCanvas", &Player::quitCanvas)
        .Add("finishBullet", &Player::finishBullet)
        .Add("damagePosition", &Player::damagePosition)
        .Add("dummyTargets", &Player::dummyTargets)
        .Add("meleeEnemyTargetPosition", &Player::meleeEnemyTargetPosition)
        .Add("bulletPos", &Player::bulletPos)
        .Add("SkinnedMesh", &Player::SkinnedMesh)
        .Add("dieObj", &Player::dieObj)
        .Method("Shoot", &Player::Shoot)
        .Method("AutoAttack", &Player::AutoAttack)
        .Method("EquipWeapon", &Player::EquipWeapon)
        .Method("AddCombo", &Player::AddCombo)
        .Method("Reload", &Player::Reload)
        .Method("Targetting", &Player::Targetting)
        .Method("TouchUp", &Player::TouchUp)
        .Method("ZoomAimCam", &Player::ZoomAimCam)
        .Method("TargetTutoDisable", &Player::TargetTutoDisable)
        .Method("Damage", &Player::Damage)
        .Method("Die", &Player::Die)
        .Method("ReTry", &Player::ReTry)
        .Method("GetHP", &Player::GetHP)
        .Method("GetFullHP", &Player::GetFullHP)
        .Method("QuitGame", &Player::QuitGame);
}

}  // namespace game
