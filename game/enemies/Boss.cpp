/*
 * Runs a boss in one of two ways. Standing, seated and random-position bosses attack from a
 * countdown in Update, while hiding and shuttling ones follow a chain of delayed steps, which
 * AnimationEvent carries on when a volley ends. Shots reach Shoot from animation events, except in
 * a gatling burst, which Update times itself. Body hits, head shots and blasts lower hp until Die
 * stops the pending steps. isAlive gates both ways, and moving holds back Update's attacks during
 * the start move.
 */
#include "game/enemies/Boss.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/UiTweens.h"
#include "game/combat/MagazineMove.h"
#include "game/combat/ObjectPooler.h"
#include "game/combat/Shooter.h"
#include "game/progression/GameManager.h"
#include "game/services/AudioManager.h"

#include <algorithm>

namespace game {

namespace {

using engine::GameObject;
using engine::Handle;
using engine::Tween;
using AniWeapon = CharacterAni::WeaponType;
using AniType = CharacterAni::AniType;

constexpr float kStartMoveDelay = 1;
constexpr float kStartMoveSeconds = 1;
constexpr float kShuttleStartDelay = 2;
// Heights are local Y values, so they are relative to the boss's parent.
constexpr float kDuckSeconds = 1, kDuckHeight = -2;
constexpr float kRiseSeconds = 1, kRiseHeight = 0.355f;
constexpr float kVolleyAfter = 2;
constexpr float kToFiringSpotSeconds = 1, kToHidingSpotSeconds = 3;
constexpr float kBarSeconds = 0.25f;
constexpr float kFirstGatlingShot = 0.2f, kGatlingInterval = 0.25f, kGatlingSetupDelay = 0.5f;

/// Body-hit damage by the player's weapon index.
constexpr int kBodyDamage[Shooter::kWeaponCount] = {60, 150, 80, 40, 200};

ObjectPooler* Pool() { return ObjectPooler::instance.Get(); }

}  // namespace

void Boss::Awake() {
    // Both handles are looked up on the boss's own object and replace whatever they held before.
    ani = Handle(GetComponent<CharacterAni>());
    rb = Handle(GetComponent<engine::Rigidbody>());
}

void Boss::Start() {
    Init();
    if (moveAtStart) {
        After(startStep_, kStartMoveDelay, &Boss::Move);
    } else {
        FacePlayer();
    }
    switch (behaviorType) {
        // Uses the same slot as the start move, so for a boss authored with both, this call
        // cancels the move and only the shuttle begins.
        case BehaviorType::MoveAndHide: After(startStep_, kShuttleStartDelay, &Boss::MoveAndHide); break;
        case BehaviorType::Hide: Hide(); break;
        case BehaviorType::Sitting:
            if (ani) {
                ani->SittingOnGround();
                if (weaponType == WeaponType::Rifle) ani->ShootIdle(AniWeapon::Rifle);
            }
            break;
        case BehaviorType::RandomPosition:
        case BehaviorType::Stand: break;
    }
    if (weaponType == WeaponType::Gatling && ani) ani->Idle(AniType::HandOnHips);
    // Until this is set OnEnable does nothing, which keeps the behaviour from being started a
    // second time beside Start.
    setupDone_ = true;
}

// Puts the running state back to its beginning, overwriting any values authored for hp, isAlive,
// moving and the delays. tottalShootCount is left alone, since it holds the authored volley
// length.
void Boss::Init() {
    isAlive = true;
    moving = false;
    shootgatling = false;
    shootCount = 0;
    if (engine::Image* fill = hpBar.Get()) fill->SetFillAmount(1);
    gatlingDelay = kGatlingSetupDelay;
    hp = fullHp;
    // The first attack from Update therefore comes one full wait after setup.
    attackDelay = fixedAttackDealy;
}

void Boss::OnEnable() {
    // Setup is once per scene load, but the steps pending when the group was switched off were
    // dropped with it: take the behaviour up again from its start.
    if (!setupDone_ || !isAlive) return;
    // A volley cut off by the switch-off starts counting from zero again.
    shootCount = 0;
    // Still set only if the start move was interrupted, since its completion clears it; the move
    // then runs again from where the boss stands.
    if (moving) {
        Move();
    } else if (behaviorType == BehaviorType::Hide) {
        Hide();
    } else if (behaviorType == BehaviorType::MoveAndHide) {
        MoveAndHide();
    }
}

void Boss::OnDisable() {
    // Stops the steps and the movement but leaves moving as it is, because OnEnable reads it to
    // decide what to take up again.
    KillPending();
    moveTween_.Kill();
}

void Boss::KillPending() {
    // Lists every step slot, so a new one must be added here or its step would outlast death and
    // switch-off. The movement tween is not among them and has to be stopped by the caller.
    for (Tween* t : {&startStep_, &duckStep_, &appearStep_, &volleyStep_, &hideLegStep_, &shuttleStep_}) t->Kill();
}

void Boss::After(Tween& slot, float seconds, void (Boss::*action)()) {
    // Each slot holds one pending step at most; scheduling again replaces the earlier one.
    slot.Kill();
    // The handle covers a boss destroyed while the step was waiting, and the isAlive test one that
    // died.
    slot = Tween::DelayedCall(seconds, [self = Handle(this), action] {
        if (self && self->isAlive) (self.Get()->*action)();
    });
}

void Boss::Move() {
    // Update returns early while this is set, so the boss does not attack on the run.
    moving = true;
    if (ani) ani->Run();
    const GameObject* spot = nextPositions.empty() ? nullptr : nextPositions[0].Get();
    // With no spot the tween goes to the boss's own position, so its completion still runs and
    // clears moving.
    const glm::vec3 to = spot ? spot->transform.Position() : transform().Position();
    moveTween_.Kill();
    moveTween_ = Tween::Move(transform(), to, kStartMoveSeconds).OnComplete([self = Handle(this)] {
        if (!self) return;
        if (self->ani) self->ani->ShootIdle(AniWeapon::HandGun);
        self->FacePlayer();
        self->moving = false;
    });
}

void Boss::Update() {
    // Hiding and shuttling bosses are left out because their delayed steps start their volleys;
    // the countdown would fire extra ones.
    if (!isAlive || moving || behaviorType == BehaviorType::Hide || behaviorType == BehaviorType::MoveAndHide) return;
    const float dt = engine::Time::DeltaTime();
    attackDelay -= dt;
    if (shootgatling) {
        gatlingDelay -= dt;
        if (gatlingDelay < 0) {
            Shoot();
            // The first shot comes 0.2 s into the burst and the others 0.25 s apart, so the burst
            // lasts about 7.7 s.
            gatlingDelay = kGatlingInterval;
            tottalShootCount -= 1;
            // The count starts at 30 and is tested after each shot, so the burst ends when it
            // reaches -1, on the 31st shot.
            if (tottalShootCount < 0) {
                shootgatling = false;
                if (RotateXYZ* spinner = gatlingRotation.Get()) spinner->SetEnabled(false);
                if (ani) ani->Idle(AniType::HandOnHips);
                gatlingDelay = kGatlingInterval;
            }
        }
    }
    if (attackDelay > 0) return;
    switch (weaponType) {
        case WeaponType::HandGun:
            if (ani) ani->ShootWeapon(AniWeapon::HandGun);
            break;
        case WeaponType::SubMachineGun:
            if (ani) ani->ShootSubMachineGun();
            break;
        case WeaponType::Rifle:
            if (ani) ani->ShootWeapon(AniWeapon::Rifle);
            break;
        case WeaponType::Gatling:
            // If the countdown runs out during a burst, nothing new starts and the wait begins
            // again. With the default 5 s wait and no body hits, bursts start about 10 s apart:
            // the expiry at 5 s falls inside the burst, the one at 10 s after it.
            if (!shootgatling) {
                shootgatling = true;
                if (RotateXYZ* spinner = gatlingRotation.Get()) spinner->SetEnabled(true);
                if (ani) ani->MinigunIdle();
                gatlingDelay = kFirstGatlingShot;
                tottalShootCount = kGatlingShots;
            }
            break;
    }
    attackDelay = fixedAttackDealy;
}

bool Boss::VolleyDone() const { return shootCount >= std::max(tottalShootCount, 1); }

void Boss::AnimationEvent(const std::string& str) {
    if (str == "Shoot") {
        Shoot();
        // Only shots raised by the animation are counted; the gatling's timed ones call Shoot
        // directly.
        shootCount += 1;
        return;
    }
    // With three shots per volley, an EndShoot that arrives after one or two of them is ignored,
    // and the one after the third ends the volley.
    if (str != "EndShoot" || !VolleyDone()) return;
    shootCount = 0;
    attackDelay = fixedAttackDealy;
    switch (behaviorType) {
        case BehaviorType::MoveAndHide:
            if (ani) ani->ShootIdle(AniWeapon::SubMachineGun);
            // This carries the shuttle on: the boss stays two seconds in the open after its
            // volley, then runs for cover.
            After(hideLegStep_, kVolleyAfter, &Boss::MoveToHidePosition);
            return;
        case BehaviorType::Hide:
            if (ani) ani->ShootIdle(AniWeapon::None);
            After(duckStep_, kVolleyAfter, &Boss::Hide);
            return;
        default: break;
    }
    if (!ani) return;
    switch (weaponType) {
        case WeaponType::Gatling:
            if (RotateXYZ* spinner = gatlingRotation.Get()) spinner->SetEnabled(false);
            ani->ShootIdle(AniWeapon::SubMachineGun);
            break;
        case WeaponType::SubMachineGun: ani->ShootIdle(AniWeapon::SubMachineGun); break;
        case WeaponType::Rifle: ani->ShootIdle(AniWeapon::Rifle); break;
        case WeaponType::HandGun: ani->ShootIdle(AniWeapon::HandGun); break;
    }
}

void Boss::Shoot() {
    // Played before the pool is looked up, so the shot is heard even when there is no pool to
    // supply a bullet.
    AudioManager::Play(AudioManager::EffectClips::EnemyShot);
    ObjectPooler* pool = Pool();
    if (!pool) return;
    const glm::vec3 muzzle = gunTransform ? gunTransform->transform.Position() : transform().Position();
    pool->SpawnFromPool("enemyBulletEffect", muzzle);
    const Shooter* player = Shooter::Current();
    // An accuracy of 50 passes on draws 0 to 49 and fails from 50 up; 0 never passes. A pass sends
    // the slow bullet at the player's damage position along with a lockOn effect, a fail sends the
    // other bullet at a random dummy target.
    if (accuracy > float(engine::Random::Range(0, 100))) {
        pool->SpawnFromPool("lockOn", muzzle);
        GameObject* bullet = pool->GetSpawnFromPool("enemySlowBullet", muzzle);
        if (const GameObject* aim = player ? player->DamagePosition() : nullptr; bullet && aim) bullet->transform.LookAt(aim->transform.Position());
        return;
    }
    GameObject* bullet = pool->GetSpawnFromPool("enemyBullet", muzzle);
    // The empty check also protects the random index below. A bullet without a target keeps the
    // direction it was spawned with.
    if (!bullet || !player || player->DummyTargets().empty()) return;
    const auto& targets = player->DummyTargets();
    if (const GameObject* target = targets[size_t(engine::Random::Range(0, int(targets.size())))].Get())
        bullet->transform.LookAt(target->transform.Position());
}

void Boss::Hide() {
    if (!isAlive) return;
    if (ani) ani->ShootIdle(AniWeapon::None);
    moveTween_.Kill();
    moveTween_ = Tween::LocalMoveY(transform(), kDuckHeight, kDuckSeconds).OnComplete([self = Handle(this)] {
        if (self) self->ShowBar(false);
    });
    // Counted from the start of the one-second duck, so even the shortest draw of 3 leaves about
    // two seconds down.
    After(appearStep_, float(engine::Random::Range(3, 10)), &Boss::Appear);
}

void Boss::Appear() {
    if (!isAlive) return;
    FacePlayer();
    // The same spot may be drawn twice running. Its own Y is only where the rise begins, since the
    // tween ends at local height 0.355 whatever the spot. With no spots the boss rises where it
    // ducked.
    if (!hidePositions.empty())
        transform().SetLocalPosition(hidePositions[size_t(engine::Random::Range(0, int(hidePositions.size())))]);
    moveTween_.Kill();
    moveTween_ = Tween::LocalMoveY(transform(), kRiseHeight, kRiseSeconds).OnComplete([self = Handle(this)] {
        if (!self) return;
        self->ShowBar(true);
        if (self->ani) {
            self->ani->Idle(AniType::None);
            self->ani->ShootIdle(AniWeapon::HandGun);
        }
        // Turns again because the first turn was made from the old spot, and the player may have
        // moved during the rise.
        self->FacePlayer();
        self->After(self->volleyStep_, kVolleyAfter, &Boss::StartHandGunVolley);
    });
}

void Boss::StartHandGunVolley() {
    // Only starts the animation; the bullets come from its Shoot events through AnimationEvent.
    if (ani) ani->ShootWeapon(AniWeapon::HandGun);
}

void Boss::StartSubMachineGunVolley() {
    if (ani) ani->ShootSubMachineGun();
}

glm::vec3 Boss::ShuttleSpot(size_t i) const { return i < moveHidePosition.size() ? moveHidePosition[i] : transform().Position(); }

void Boss::MoveAndHide() {
    if (!isAlive) return;
    if (ani) ani->Run();
    ShowBar(false);
    const glm::vec3 spot = ShuttleSpot(0);
    Face(spot);
    moveTween_.Kill();
    moveTween_ = Tween::Move(transform(), spot, kToFiringSpotSeconds).OnComplete([self = Handle(this)] {
        if (!self) return;
        if (self->ani) {
            self->ani->Idle();
            self->ani->ShootIdle(AniWeapon::SubMachineGun);
        }
        self->FacePlayer();
        self->ShowBar(true);
    });
    // Counted from the start of the one-second run, so the boss stands about a second at the
    // firing spot, bar showing, before it fires.
    After(volleyStep_, kVolleyAfter, &Boss::StartSubMachineGunVolley);
}

void Boss::MoveToHidePosition() {
    if (!isAlive) return;
    if (ani) ani->Run();
    const glm::vec3 spot = ShuttleSpot(1);
    Face(spot);
    moveTween_.Kill();
    moveTween_ = Tween::Move(transform(), spot, kToHidingSpotSeconds).OnComplete([self = Handle(this)] {
        if (!self) return;
        if (self->ani) self->ani->Idle();
        self->ShowBar(false);
        self->FacePlayer();
    });
    // The wait runs alongside the three-second run: a draw of 3 sends the boss back as it arrives,
    // a draw of 4 leaves it about one second in hiding.
    After(shuttleStep_, float(engine::Random::Range(3, 5)), &Boss::MoveAndHide);
}

void Boss::RefreshHP() {
    engine::Image* fill = hpBar.Get();
    if (!fill) return;
    // Ends a fill animation left from an earlier hit, so that two do not pull the bar towards
    // different amounts.
    Tween::Kill(&fill->gameObject());
    // A boss authored with no health shows an empty bar rather than a division by zero.
    const float amount = fullHp > 0 ? hp / fullHp : 0;
    engine::UiTweens::Fill(*fill, amount, kBarSeconds);
}

void Boss::BodyDamaga(glm::vec3) {
    if (!isAlive) return;
    // A body hit restarts the full wait, so hits that come faster than fixedAttackDealy keep
    // Update from starting a new attack. A gatling burst already under way goes on, and head shots
    // do not touch the wait.
    attackDelay = fixedAttackDealy;
    const Shooter* player = Shooter::Current();
    // With no player present the hit counts as weapon 0 and takes 60. The range check below keeps
    // the table index valid.
    const int w = player ? int(player->CurrentWeapon()) : 0;
    if (w < 0 || w >= Shooter::kWeaponCount) return;
    Damage(kBodyDamage[w]);
}

void Boss::HeadShotDamaga(glm::vec3) {
    if (!isAlive) return;
    // A flat 100, so a boss at the default 1000 falls to ten head shots.
    hp -= kHeadShotDamage;
    RefreshHP();
    if (hp <= 0) Die();
}

void Boss::Damage(int dam) {
    hp -= float(dam);
    RefreshHP();
    // Two blasts in one step both reach the boss: the second finds it dead and counts no kill.
    if (hp <= 0 && isAlive) Die();
}

void Boss::Die() {
    if (RotateXYZ* spinner = gatlingRotation.Get()) spinner->SetEnabled(false);
    ShowBar(false);
    Tween::Kill(&gameObject());
    // Without this a step still waiting would stay scheduled on a dead boss, held back only by the
    // isAlive test in After.
    KillPending();
    if (GameManager* tally = GameManager::instance.Get()) tally->KillEnemy();
    // Set before GetBones, which may switch the object off, so Update, Damage and OnEnable already
    // treat the boss as dead by then.
    isAlive = false;
    shootgatling = false;
    if (ani) ani->Die();
    GetBones();
    // A kinematic body is not moved by gravity, so the boss stays in place once its colliders are
    // off.
    if (rb) rb->isKinematic = true;
    for (const auto& c : colliders)
        if (c) c->SetEnabled(false);
}

void Boss::GetBones() {
    const glm::vec3 at = transform().Position();
    const char* pickup = nullptr;
    // The cases that leave no icon return from inside the switch; the others set the pickup name
    // used at the end.
    switch (getWeapon) {
        case GetWeapon::None:
        case GetWeapon::HandGun: return;
        case GetWeapon::ShotGun: pickup = "getShotgun"; break;
        case GetWeapon::M4: pickup = "getM4"; break;
        case GetWeapon::Uzi: pickup = "getUzi"; break;
        case GetWeapon::Bazooka: pickup = "getBazooka"; break;
        case GetWeapon::HP: pickup = "getHP"; break;
        case GetWeapon::Explosion:
        case GetWeapon::PlayerExplosion:
            if (ObjectPooler* pool = Pool()) pool->SpawnFromPool(getWeapon == GetWeapon::Explosion ? "bazookaExplosion" : "playerExplosion", at);
            // The explosion takes the place of the body, which vanishes at once instead of playing
            // out its death animation.
            gameObject().SetActive(false);
            return;
    }
    MagazineMove::SpawnIcon(pickup, at);
}

GameObject* Boss::HpBarDisplay() const {
    const engine::Image* fill = hpBar.Get();
    GameObject* frame = fill ? fill->gameObject().Parent() : nullptr;
    return frame ? frame->Parent() : nullptr;
}

void Boss::ShowBar(bool shown) {
    if (GameObject* display = HpBarDisplay()) display->SetActive(shown);
}

void Boss::FacePlayer() {
    if (const Shooter* player = Shooter::Current()) Face(player->transform().Position());
}

void Boss::Face(const glm::vec3& point) {
    const glm::vec3 from = transform().Position();
    const glm::vec3 level(point.x, from.y, point.z);
    // A point straight above or below gives no level direction to turn to, so the boss keeps its
    // facing.
    if (level.x == from.x && level.z == from.z) return;
    transform().LookAt(level);
}

void Boss::Fields(engine::FieldTable<Boss>& t) {
    t.Add("behaviorType", &Boss::behaviorType)
        .Add("weaponType", &Boss::weaponType)
        .Add("getWeapon", &Boss::getWeapon)
        .Add("isAlive", &Boss::isAlive)
        .Add("fullHp", &Boss::fullHp)
        .Add("hp", &Boss::hp)
        .Add("accuracy", &Boss::accuracy)
        .Add("moveAtStart", &Boss::moveAtStart)
        .Add("hpBar", &Boss::hpBar)
        .Add("ani", &Boss::ani)
        .Add("attackDelay", &Boss::attackDelay)
        .Add("fixedAttackDealy", &Boss::fixedAttackDealy)
        .Add("colliders", &Boss::colliders)
        .Add("rb", &Boss::rb)
        .Add("gunTransform", &Boss::gunTransform)
        .Add("nextPositions", &Boss::nextPositions)
        .Add("moving", &Boss::moving)
        .Add("shootgatling", &Boss::shootgatling)
        .Add("tottalShootCount", &Boss::tottalShootCount)
        .Add("shootCount", &Boss::shootCount)
        .Add("hidePositions", &Boss::hidePositions)
        .Add("gatlingRotation", &Boss::gatlingRotation)
        .Add("moveHidePosition", &Boss::moveHidePosition)
        .Add("gatlingDelay", &Boss::gatlingDelay)
        .Method("BodyDamaga", &Boss::BodyDamaga)
        .Method("HeadShotDamaga", &Boss::HeadShotDamaga)
        .Method("Damage", &Boss::Damage);
}

}  // namespace game
