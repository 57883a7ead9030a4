/*
 * Drives one shooting enemy through timers, tweens and animation events. OnEnable resets it and
 * schedules Move; the end of the run, or an earlier body hit, sets startAttack, after which Update
 * counts attackDelay down and starts the shot animation. That animation calls back through
 * AnimationEvent, which fires the bullet and then rolls the warning for the next shot, so
 * arrowCanvas carries the aimed-or-not decision from one shot to the next. Killing hits reach Die
 * directly or, for the last enemy of a group, through LastBullet, which stops the clock and leaves
 * Die to a delayed step.
 */
#include "game/enemies/CommonEnemy.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RangeSensor.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/FinishBullet.h"
#include "game/combat/MagazineMove.h"
#include "game/combat/ObjectPooler.h"
#include "game/combat/Shooter.h"
#include "game/enemies/CharacterAni.h"
#include "game/enemies/EnemyParent.h"
#include "game/progression/GameManager.h"
#include "game/progression/SaveManager.h"
#include "game/services/AudioManager.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {

namespace {

using engine::GameObject;
using engine::Handle;
using engine::Tween;
using Clip = AudioManager::EffectClips;
using Weapon = Shooter::Weapon;

// Run time grows with distance, which keeps the speed at 4 units per second: a run of 8 units
// takes 2 s.
constexpr float kRunSecondsPerUnit = 0.25f;
constexpr float kKillTallyDelay = 1.5f;
constexpr float kBonusDropAbove = 1100;
constexpr int kComboForDrop = 5;
// A throwaway spot: CheckArrow parents the spawned warning to the enemy and replaces its position
// straight away.
const glm::vec3 kPoolSpawnPoint(0, 100, 0);
const glm::vec3 kArrowOffset(0, 2.5f, 0);
const glm::vec3 kHeadshotOffset(0, 0.4f, 0);
constexpr float kBlastDamage = 300;
constexpr float kBlastForce = 200, kBlastRadius = 30, kBlastUpwards = 3;

// The last-bullet sequence, in real seconds from its start.
constexpr float kFinishHit = 2.99f;
// Falls 0.01 s after the hit step, so the hit is handled before the weapon models are hidden.
constexpr float kFinishWeaponsAway = 3;
// Has to stay later than the return to full speed: the hit at 2.99 s plus 2 s of scaling ends at
// 4.99 s.
constexpr float kFinishCleanup = 6;
constexpr float kFinishImpulse = 1.25f;
constexpr float kFinishSlowScale = 0.1f;
constexpr float kFinishScaleBack = 2;
constexpr float kFinishBlendTime = 0.25f;
constexpr float kFinishFovFrom = 14, kFinishFovTo = 60, kFinishFovSeconds = 0.5f;

// Drop picks an index with a literal bound of 4, so a change in the number of tags needs a change
// there too.
const char* const kDropTags[] = {"getSmallShotgun", "getSmallM4", "getSmallUzi", "getSmallBazooka"};

// Null when there is no current player; callers test the result before using it.
Shooter* ThePlayer() { return Shooter::Current(); }
ObjectPooler* Pool() { return ObjectPooler::instance.Get(); }

void HitEffect(const glm::vec3& at) {
    if (Shooter* p = ThePlayer()) p->HitEffect(at);
}

// `damage` comes off hp; `checkBullet` lets a killing hit on the group's last enemy run LastBullet
// instead of an immediate Die.
struct WeaponHit {
    int damage;
    bool checkBullet;
};

/// Body-hit damage by the player's weapon index; the bazooka never starts the last-bullet sequence.
constexpr WeaponHit kBodyHits[Shooter::kWeaponCount] = {{70, true}, {300, true}, {100, true}, {50, true}, {300, false}};

}  // namespace

// originPos is taken here, not on each activation, so Init can return the enemy to the same place
// every time; EnemyMove overwrites it when an entrance ends elsewhere.
void CommonEnemy::Awake() {
    ani = Handle(GetComponent<CharacterAni>());
    sensor = Handle(GetComponent<engine::RangeSensor>());
    rb = Handle(GetComponent<engine::Rigidbody>());
    originPos = transform().LocalPosition();
}

void CommonEnemy::OnEnable() {
    Init();
    appearTween_.Kill();
    // The wait is not a tween on the enemy: a body hit that stops the run leaves it pending.
    appearTween_ = Tween::DelayedCall(appearDelay, [self = Handle(this)] {
        if (self) self->Move();
    });
}

void CommonEnemy::OnDisable() {
    appearTween_.Kill();
    moveTween_.Kill();
}

// Undoes what a previous life left behind: spent hp, the cleared isAlive, the colliders Die
// switched off and the body a blast made non-kinematic. Without this a reactivated enemy would
// stay dead and could not be hit.
void CommonEnemy::Init() {
    startAttack = false;
    isAlive = true;
    attackDelay = fixedAttackDealy;
    hp = fullHp;
    if (ani) ani->AniInit();
    if (rb) {
        rb->isKinematic = true;
        rb->useGravity = true;
    }
    if (colliders.size() > 1 && colliders[1]) colliders[1]->isTrigger = false;
    transform().LookAt(destPosition);
    transform().SetLocalPosition(originPos);
    for (const auto& c : colliders)
        if (c) c->SetEnabled(true);
}

// The appearance wait can end after a death, because Die does not cancel appearTween_; the isAlive
// test keeps a dead enemy from starting to run.
void CommonEnemy::Move() {
    if (!isAlive) return;
    if (ani) ani->Run();
    transform().LookAt(destPosition);
    const float d = glm::distance(transform().Position(), destPosition);
    moveTween_.Kill();
    moveTween_ = Tween::LocalMove(transform(), destPosition, d * kRunSecondsPerUnit)
                     .SetEase(engine::Ease::Linear)
                     .OnComplete([self = Handle(this)] {
                         if (!self) return;
                         self->startAttack = true;
                         if (self->ani) self->ani->ShootIdle(CharacterAni::WeaponType::HandGun);
                         if (Shooter* p = ThePlayer()) self->transform().LookAt(p->transform());
                         self->CheckArrow();
                     });
}

// Only starts the animation; the bullet leaves when the clip raises its "Shoot" event. While the
// results are showing the countdown stands still as well.
void CommonEnemy::Update() {
    if (!isAlive || !startAttack) return;
    Shooter* p = ThePlayer();
    if (p && p->ResultShowing()) return;
    attackDelay -= engine::Time::DeltaTime();
    if (!(attackDelay < 0)) return;
    if (p) transform().LookAt(p->transform().Position());
    if (ani) ani->ShootWeapon(CharacterAni::WeaponType::HandGun);
    // The integer range excludes its upper end, so the offset is -1 or 0: with a base delay of 3
    // the next shot starts after 2 or 3 seconds.
    attackDelay = fixedAttackDealy + float(engine::Random::Range(-1, 1));
}

// "EndShoot" rolls the warning for the following shot, which gives the player the whole attack
// delay to see it.
void CommonEnemy::AnimationEvent(const std::string& str) {
    if (str == "Shoot") {
        Shoot();
    } else if (str == "EndShoot") {
        if (ani) ani->ShootIdle(CharacterAni::WeaponType::HandGun);
        CheckArrow();
    }
}

void CommonEnemy::CheckArrow() {
    // A warning already up stays: the next shot is aimed either way, and a second one would be
    // left over the head for good.
    if (arrowCanvas) return;
    // The roll is 0 to 99, so an accuracy of 50 lets 0 to 49 through, half of the shots, and an
    // accuracy of 0 never gives a warning.
    if (engine::Random::Range(0, 100) >= accuracy) return;
    ObjectPooler* pool = Pool();
    GameObject* arrow = pool ? pool->GetSpawnFromPool("EnemyAttackCanvas", kPoolSpawnPoint) : nullptr;
    if (!arrow) return;
    arrow->SetParent(&gameObject());
    arrow->transform.SetLocalPosition(kArrowOffset);
    arrow->transform.SetLocalRotation(glm::quat(1, 0, 0, 0));
    arrowCanvas = Handle(arrow);
}

// The warning is a child of the enemy while shown, so it must go back under the pool's object, or
// it would stay tied to this enemy's activation. The handle is cleared first, and a call with no
// warning up does nothing.
void CommonEnemy::ReturnArrow() {
    GameObject* arrow = arrowCanvas.Get();
    arrowCanvas.Reset();
    if (!arrow) return;
    if (ObjectPooler* pool = Pool()) arrow->SetParent(&pool->gameObject());
    arrow->SetActive(false);
}

// A warning means an aimed shot: the slow bullet turns towards the player's damage position.
// Without one, the ordinary bullet turns towards a randomly chosen dummy target. The muzzle falls
// back to the enemy's own position when no gun is set.
void CommonEnemy::Shoot() {
    AudioManager::Play(Clip::EnemyShot);
    ObjectPooler* pool = Pool();
    Shooter* p = ThePlayer();
    const glm::vec3 muzzle = gunTransform ? gunTransform->transform.Position() : transform().Position();
    if (arrowCanvas) {
        if (pool) {
            pool->SpawnFromPool("lockOn", muzzle);
            GameObject* bullet = pool->GetSpawnFromPool("enemySlowBullet", muzzle);
            if (engine::GameObject* aim = p ? p->DamagePosition() : nullptr; bullet && aim) bullet->transform.LookAt(aim->transform.Position());
        }
        ReturnArrow();
    } else if (pool) {
        GameObject* bullet = pool->GetSpawnFromPool("enemyBullet", muzzle);
        if (bullet && p && !p->DummyTargets().empty()) {
            const auto& targets = p->DummyTargets();
            const auto& target = targets[size_t(engine::Random::Range(0, int(targets.size())))];
            if (target) bullet->transform.LookAt(target->transform.Position());
        }
    }
    arrowCanvas.Reset();
}

// With 5 children in the group this holds once 4 kills are counted. Die reports a kill only after
// kKillTallyDelay, so a death still waiting to be counted makes this false, as does a missing
// manager, player or group.
bool CommonEnemy::IsLastEnemy() const {
    const GameManager* tally = GameManager::instance.Get();
    const Shooter* p = ThePlayer();
    const SaveManager* save = SaveManager::instance.Get();
    const EnemyParent* groups = p ? p->Enemies() : nullptr;
    if (!tally || !groups || !save) return false;
    const GameObject* group = groups->Group(save->stage);
    return group && tally->killCount == group->ChildCount() - 1;
}

// A hit during the run stops it on the spot and switches to attacking from there. With 100 hp,
// weapon index 0 needs two hits (100, 30, -40), while index 1 kills with one.
void CommonEnemy::BodyDamaga(glm::vec3 pos) {
    if (!isAlive) return;
    damPos = pos;
    if (!startAttack) {
        Tween::Kill(&gameObject());
        startAttack = true;
        if (ani) ani->ShootIdle(CharacterAni::WeaponType::HandGun);
        if (Shooter* p = ThePlayer()) transform().LookAt(p->transform());
    }
    // Each body hit restarts the full delay, so steady hits hold back the next shot.
    attackDelay = fixedAttackDealy;
    const Shooter* p = ThePlayer();
    const int w = p ? int(p->CurrentWeapon()) : 0;
    if (w < 0 || w >= Shooter::kWeaponCount) return;
    Damage(kBodyHits[w].damage, kBodyHits[w].checkBullet);
}

// Kills whatever hp is left, without going through Damage. The head shot is counted before the
// last-enemy branch, so it counts there too.
void CommonEnemy::HeadShotDamaga(glm::vec3 pos) {
    if (!isAlive) return;
    damPos = pos;
    if (GameManager* tally = GameManager::instance.Get()) tally->headShotCount += 1;
    if (IsLastEnemy()) {
        LastBullet();
        return;
    }
    if (ObjectPooler* pool = Pool()) pool->SpawnFromPool("headshot", pos + kHeadshotOffset);
    Die();
    HitEffect(damPos);
}

// Expects damPos to be set by the caller, since the hit effect appears there. In the last-bullet
// case neither effect nor death happens here; the sequence does both later.
void CommonEnemy::Damage(int dam, bool checkBullet) {
    if (!isAlive) return;
    hp -= float(dam);
    if (hp <= 0) {
        if (checkBullet && IsLastEnemy()) {
            LastBullet();
            return;
        }
        HitEffect(damPos);
        Die();
        return;
    }
    HitEffect(damPos);
    if (ani) ani->Damage();
}

// Passing false keeps a blast from starting the last-bullet sequence. The body must stop being
// kinematic before the force is added, or the push would not move it.
void CommonEnemy::ExplosionDamage() {
    Damage(int(kBlastDamage), false);
    if (rb) {
        rb->isKinematic = false;
        rb->AddExplosionForce(kBlastForce, transform().Position(), kBlastRadius, kBlastUpwards, engine::ForceMode::Force);
    }
    StartRoutine(CheckYPos(transform().Position().y), "CheckYPos");
    if (disappearAfterExplosion) gameObject().SetActive(false);
}

// Waits until the thrown body drops below its starting height, then freezes it; with its colliders
// off after death, nothing else would stop the fall.
engine::Routine CommonEnemy::CheckYPos(float y) {
    while (transform().Position().y >= y) co_await engine::NextFrame{};
    if (rb) rb->isKinematic = true;
}

// The tally call captures nothing from the enemy and has no target, so the tween kill on the
// object below leaves it running.
void CommonEnemy::Die() {
    killTween_.Kill();
    killTween_ = Tween::DelayedCall(kKillTallyDelay, [] {
        if (GameManager* tally = GameManager::instance.Get()) tally->KillEnemy();
    });
    Tween::Kill(&gameObject());
    isAlive = false;
    if (ani) ani->Die();
    if (Shooter* p = ThePlayer()) {
        p->AddCombo();
        p->SetBonusKill(p->BonusKill() + fullHp);
        // The total must exceed the limit: at 100 fullHp per kill, eleven kills give 1100 and no
        // drop, and the twelfth gives 1200, drops a pickup and restarts from 0. Other kills can
        // still drop through the combo.
        if (p->BonusKill() > kBonusDropAbove) {
            p->SetBonusKill(0);
            Drop();
        } else {
            GetWeapon();
        }
    }
    ReturnArrow();
    for (const auto& c : colliders)
        if (c) c->SetEnabled(false);
}

void CommonEnemy::GetWeapon() {
    const Shooter* p = ThePlayer();
    if (p && p->Combo() >= kComboForDrop) Drop();
}

void CommonEnemy::Drop() { MagazineMove::SpawnIcon(kDropTags[engine::Random::Range(0, 4)], transform().Position()); }

// Runs in place of Die, so isAlive stays true until finishStep_ calls it. Without a player or
// finishing bullet the clock still stops, and finishStep_ still starts it again.
void CommonEnemy::LastBullet() {
    Shooter* p = ThePlayer();
    FinishBullet* finish = p ? p->Finish() : nullptr;
    engine::Time::SetTimeScale(0);
    AudioManager::Play(Clip::LastBullet);
    if (p && finish) {
        const int w = int(p->CurrentWeapon());
        // Only weapon indices below the bazooka place the finishing bullet at a muzzle.
        if (w >= 0 && w < int(Weapon::Bazooka)) {
            if (GameObject* model = p->WeaponModel(w)) model->SetActive(true);
            if (const GameObject* at = p->Muzzle(w)) {
                const glm::vec3 muzzle = at->transform.Position();
                finish->transform().SetPosition(muzzle);
                if (ObjectPooler* pool = Pool()) pool->SpawnFromPool("bulletFire", muzzle);
            }
        }
        finish->targetPos = damPos;
    }
    if (engine::CameraBrain* brain = p ? p->Brain() : nullptr) brain->defaultBlend.time = 0;  // a cut to the finishing camera
    if (finish) {
        finish->gameObject().SetActive(true);
        finish->Move();
    }

    // Steps left from an earlier run are cancelled so they cannot fire into this one. The new
    // calls count real time, so they go off although the time scale is 0.
    for (Tween* t : {&finishStep_, &weaponStep_, &cleanupStep_, &timeScaleTween_, &fovTween_}) t->Kill();
    finishStep_ = Tween::DelayedCall(kFinishHit, [self = Handle(this)] {
        if (!self) return;
        Shooter* p = ThePlayer();
        FinishBullet* finish = p ? p->Finish() : nullptr;
        engine::CameraBrain* brain = p ? p->Brain() : nullptr;
        // Lets the camera blend at normal speed while the game runs at a tenth of it; the cleanup
        // step turns this off again.
        if (brain) brain->ignoreTimeScale = true;
        if (engine::ImpulseSource* impulse = p ? p->Impulse() : nullptr) impulse->GenerateImpulse(p->transform().Forward() * kFinishImpulse);
        if (finish && finish->bullet) finish->bullet->SetActive(false);
        engine::Time::SetTimeScale(kFinishSlowScale);
        HitEffect(self->damPos);
        AudioManager::Play(Clip::EnemyDamage);
        self->Die();
        // Runs on real time, because a tween slowed by the very scale it is raising would take far
        // longer than 2 s.
        self->timeScaleTween_ = Tween::Value(kFinishSlowScale, 1, kFinishScaleBack, [](float s) { engine::Time::SetTimeScale(s); })
                                    .SetEase(engine::Ease::OutCubic)
                                    .SetRealTime();
        if (brain) brain->defaultBlend.time = kFinishBlendTime;
        if (finish && finish->vcam) {
            self->fovTween_ = Tween::Value(kFinishFovFrom, kFinishFovTo, kFinishFovSeconds,
                                           [cam = finish->vcam](float fov) {
                                               if (cam) cam->lens.fieldOfView = fov;
                                           })
                                  .SetEase(engine::Ease::OutBack)
                                  .SetTarget(finish->vcam.Get())
                                  .SetRealTime();
        }
    });
    weaponStep_ = Tween::DelayedCall(kFinishWeaponsAway, [] {
        if (Shooter* p = ThePlayer())
            for (const auto& model : p->WeaponModels())
                if (model) model->SetActive(false);
    });
    cleanupStep_ = Tween::DelayedCall(kFinishCleanup, [] {
        Shooter* p = ThePlayer();
        if (!p) return;
        if (FinishBullet* finish = p->Finish()) finish->gameObject().SetActive(false);
        if (engine::CameraBrain* brain = p->Brain()) brain->ignoreTimeScale = false;
    });
}

bool CommonEnemy::CheckInsight() const { return sensor && sensor->DetectedCount() > 0; }

// The keys are separate strings, so renaming a member in C++ leaves its key as it is, spellings
// such as fixedAttackDealy included.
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
