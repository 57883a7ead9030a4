/*
 * Runs a melee enemy as a small state machine held in flags. Enabling resets everything and starts
 * the appearance wait, which ends in Move; from then on Update polls for arrival, and arrival sets
 * `startAttack`, which lets the strike clock run. The strike itself only starts an animation, and
 * the damage comes back through AnimationEvent. Hits from the player lead through Damage to Die,
 * which ends the polling and the strikes until the next enabling.
 */
#include "game/enemies/MeleeEnemy.h"

#include "engine/core/Time.h"
#include "game/combat/Shooter.h"
#include "game/progression/GameManager.h"

namespace game {

namespace {

using engine::Handle;
using engine::Tween;

/// Body-hit damage by the player's weapon index: hand gun, shotgun, M4, Uzi, bazooka.
constexpr int kBodyHits[Shooter::kWeaponCount] = {60, 300, 80, 40, 300};

Shooter* ThePlayer() { return Shooter::Current(); }

}  // namespace

int MeleeEnemy::BodyHitDamage(int weapon) {
    // With the default 100 hp the hand gun needs two body hits (100, 40, -20) and the Uzi three
    // (100, 60, 20, -20); an index out of range does no damage.
    return weapon >= 0 && weapon < Shooter::kWeaponCount ? kBodyHits[weapon] : 0;
}

void MeleeEnemy::Awake() {
    ani = Handle(GetComponent<CharacterAni>());
    aI = Handle(GetComponent<engine::NavAgent>());
    setter = Handle(GetComponent<engine::DestinationSetter>());
    rb = Handle(GetComponent<engine::Rigidbody>());
    // Taken once in Awake, before any run, so that Init can bring the enemy back here on each
    // enabling.
    originPos_ = transform().LocalPosition();
    originRot_ = transform().LocalRotation();
}

void MeleeEnemy::OnEnable() {
    Init();
    appearTween_.Kill();
    // The callback holds a handle, so it can tell when the enemy is gone by the time the wait
    // ends.
    appearTween_ = Tween::DelayedCall(appearDelay, [self = Handle(this)] {
        if (self) self->Move();
    });
}

void MeleeEnemy::OnDisable() {
    appearTween_.Kill();
    resumeTween_.Kill();
}

void MeleeEnemy::Init() {
    watching_ = false;
    startAttack = false;
    moving = false;
    isAlive = true;
    attackDelay = fixedAttackDealy;
    hp = fullHp;
    if (ani) ani->AniInit();
    if (rb) rb->isKinematic = false;
    for (const auto& c : colliders)
        if (c) c->SetEnabled(true);
    // Back where it was placed, standing, with no run to go on: the wait ends in a fresh one.
    transform().SetLocalPosition(originPos_);
    transform().SetLocalRotation(originRot_);
    if (setter) setter->target.Reset();
    if (aI) {
        aI->SetEnabled(true);
        aI->ResetPath();
        aI->isStopped = true;
    }
}

void MeleeEnemy::SetMoving(bool on) {
    if (aI) aI->isStopped = !on;
}

void MeleeEnemy::Move() {
    if (!isAlive) return;
    moving = true;
    if (ani) ani->Run();
    const Shooter* p = ThePlayer();
    if (setter) setter->target = Handle(p ? p->MeleeTarget() : nullptr);
    SetMoving(true);
    watching_ = true;
    // At zero the next Update looks at once instead of waiting out a first interval.
    nextCheck_ = 0;
}

void MeleeEnemy::CheckReached(float dt) {
    if (!watching_) return;
    nextCheck_ -= dt;
    if (nextCheck_ > 0) return;
    if (!(aI && aI->HasArrived())) {
        nextCheck_ = kArrivalCheck;
        return;
    }
    // Closed before the arrival steps, so that they happen once for each run.
    watching_ = false;
    if (const Shooter* p = ThePlayer()) {
        glm::vec3 at = p->transform().Position();
        at.y = transform().Position().y;  // upright, whatever the ground's height there
        transform().LookAt(at);
    }
    if (ani) ani->Idle();
    SetMoving(false);
    startAttack = true;
    moving = false;
}

void MeleeEnemy::Update() {
    CheckReached(engine::Time::DeltaTime());
    if (!isAlive || moving || !startAttack) return;
    // The player moving on, or down on the defeat screen, is struck no more.
    if (const Shooter* p = ThePlayer(); p && (p->ResultShowing() || p->DefeatShowing())) return;
    // The clock runs only while standing ready, so the first strike comes a full delay after
    // arrival: Init filled it and the run left it alone.
    attackDelay -= engine::Time::DeltaTime();
    if (!(attackDelay < 0)) return;
    if (ani) ani->MeleeAttack1();
    attackDelay = fixedAttackDealy;
}

void MeleeEnemy::AnimationEvent(const std::string& str) {
    if (str != "attack" || !isAlive) return;
    if (Shooter* p = ThePlayer()) p->Damage();
}

void MeleeEnemy::BodyDamaga(glm::vec3) {
    if (!isAlive) return;
    // A body hit also puts off the next strike by a full delay.
    attackDelay = fixedAttackDealy;
    if (ani) ani->Damage();
    const Shooter* p = ThePlayer();
    // Without a player the hit counts as weapon 0, the hand gun.
    Damage(BodyHitDamage(p ? int(p->CurrentWeapon()) : 0));
}

void MeleeEnemy::Damage(int dam) {
    SetMoving(false);
    hp -= float(dam);
    if (hp <= 0) {
        Die();
        return;
    }
    // A new hit replaces the pending restart, so the pause is counted from the latest hit and
    // pauses do not add up.
    resumeTween_.Kill();
    resumeTween_ = Tween::DelayedCall(kHitPause, [self = Handle(this)] {
                       if (self && self->isAlive) self->SetMoving(true);
                   }).SetTarget(&gameObject());
}

void MeleeEnemy::HeadShotDamaga(glm::vec3) {
    if (isAlive) Die();
}

// Both callers check `isAlive` first, so one enemy adds one kill to the tally.
void MeleeEnemy::Die() {
    Tween::Kill(&gameObject());
    resumeTween_.Kill();
    watching_ = false;
    if (GameManager* tally = GameManager::instance.Get()) tally->KillEnemy();
    isAlive = false;
    moving = false;
    if (ani) ani->Die();
    if (rb) rb->isKinematic = true;
    for (const auto& c : colliders)
        if (c) c->SetEnabled(false);
    // The body stays where it fell and leaves the crowd: the others run past it, not round it.
    if (aI) {
        aI->isStopped = true;
        aI->SetEnabled(false);
    }
}

void MeleeEnemy::Fields(engine::FieldTable<MeleeEnemy>& t) {
    t.Add("isAlive", &MeleeEnemy::isAlive)
        .Add("ani", &MeleeEnemy::ani)
        .Add("hp", &MeleeEnemy::hp)
        .Add("fullHp", &MeleeEnemy::fullHp)
        .Add("appearDelay", &MeleeEnemy::appearDelay)
        .Add("fixedAttackDealy", &MeleeEnemy::fixedAttackDealy)
        .Add("attackDelay", &MeleeEnemy::attackDelay)
        .Add("startAttack", &MeleeEnemy::startAttack)
        .Add("moving", &MeleeEnemy::moving)
        .Add("aI", &MeleeEnemy::aI)
        .Add("setter", &MeleeEnemy::setter)
        .Add("colliders", &MeleeEnemy::colliders)
        .Add("rb", &MeleeEnemy::rb)
        .Method("BodyDamaga", &MeleeEnemy::BodyDamaga)
        .Method("HeadShotDamaga", &MeleeEnemy::HeadShotDamaga);
}

}  // namespace game
