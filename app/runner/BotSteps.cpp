// Scenario steps that play the fight as a player does:
//
//   {"do": "shootAt", "action": "/HUD/ActionImg", "object": "/Enemies/Stage0/Soldier"}
//   {"do": "shootAt", "action": "/HUD/ActionImg", "object": "nearestEnemy", "shots": 20, "holdFor": 0.5}
//   {"do": "takeCoverOnWarning", "seconds": 60}
//
// shootAt waits until the player can lean out (alive, not running, no finishing shot or reload
// under way, no warning being waited out, the action icon shown), puts the finger down on the
// action icon, aims with it as aimAt does, keeps it down "holdFor" seconds of real time (automatic
// weapons fire meanwhile) and lifts it: the shot. "shots" repeats that. "nearestEnemy" picks, for
// each shot, the living enemy of the current group nearest the player and aims at its head zone
// (its body when it has none); the step ends early when none is left, as it does when a named object
// is gone (a crate shot down); runners on their way come first. "frames" bounds the wait
// and the aim of each shot; "speed" and "finger" are aimAt's. Later steps wait until it is done.
//
// takeCoverOnWarning watches, for "seconds" of real time or until the run ends, for an aimed shot
// coming: an attack warning over an enemy of the current group whose volley is less than a second
// away, or an aimed bullet still on its way; then, while the player aims, it lifts the finger so the
// player goes back to cover, and shootAt waits until the danger has passed.

#include "app/runner/Aim.h"
#include "app/runner/HeadlessRunner.h"
#include "app/runner/NumberReader.h"
#include "app/runner/Scenario.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/ScenarioInput.h"
#include "game/GameLayers.h"
#include "game/combat/FinishBullet.h"
#include "game/combat/ObjectPooler.h"
#include "game/enemies/Boss.h"
#include "game/enemies/BossDamageCheck.h"
#include "game/enemies/CommonEnemy.h"
#include "game/enemies/DamageCheck.h"
#include "game/enemies/EnemyAttackCanvas.h"
#include "game/enemies/EnemyBullet.h"
#include "game/enemies/EnemyParent.h"
#include "game/enemies/MeleeEnemy.h"
#include "game/player/Player.h"
#include "game/progression/SaveManager.h"
#include "game/ui/UIManager.h"

#include <glm/geometric.hpp>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

using engine::GameObject;
using engine::Handle;
using engine::Value;
using Progress = Scenario::Progress;

constexpr uint64_t kMaxShots = 10'000;
/// Frames a touch of the action icon has to bring the aim up; a reload started instead gets the
/// finger lifted and the shot tried again once it is over.
constexpr uint64_t kAimUpFrames = 10;
/// The player's shot: as far, and past the player's own volumes.
constexpr float kShotRange = 999;
constexpr const char* kNearestEnemy = "nearestEnemy";

game::Player* ThePlayer() { return game::Player::instance.Get(); }

/// The enemy group of the current stage; null when there is none.
GameObject* CurrentGroup() {
    const game::Player* player = ThePlayer();
    const game::SaveManager* save = game::SaveManager::instance.Get();
    const game::EnemyParent* parent = player ? player->enemyParent.Get() : nullptr;
    return parent && save ? parent->Group(save->stage) : nullptr;
}

bool PlayerAiming(const game::Player& player) { return player.shoulderCam && player.shoulderCam->ActiveInHierarchy(); }

/// How long before a warned enemy's volley the bot stays in cover: the aim and the shot take about
/// this long, and the aimed bullet leaves at the start of the volley.
constexpr float kVolleyMargin = 1.0f;

/// What makes staying out dangerous now: a warning over an enemy of the current group whose volley
/// (with its aimed shot) is less than kVolleyMargin away, or an aimed bullet less than that from the
/// player. Null when nothing is. Enemies keep a warning up for their whole wait
/// between volleys, so waiting for every warning to go would never leave a moment to shoot.
GameObject* Danger() {
    // The first warning's hint stops the game until it is touched: the aiming finger comes off first.
    if (const game::UIManager* ui = game::UIManager::instance.Get(); ui && ui->enemyTargetTuto && ui->enemyTargetTuto->ActiveInHierarchy())
        return ui->enemyTargetTuto.Get();
    GameObject* group = CurrentGroup();
    if (!group || !group->ActiveInHierarchy()) return nullptr;
    // Shown is the warning's object being active (the canvas component itself may be switched off).
    for (engine::Transform* enemy : group->transform.Children()) {
        auto* warning = enemy->gameObject().GetComponentInChildren<game::EnemyAttackCanvas>();
        if (!warning) continue;
        const auto* shooter = enemy->gameObject().GetComponent<game::CommonEnemy>();
        if (shooter && shooter->isAlive && shooter->startAttack && shooter->attackDelay < kVolleyMargin)
            return &warning->gameObject();
    }
    const game::Player* player = ThePlayer();
    const game::ObjectPooler* pool = game::ObjectPooler::instance.Get();
    if (!player || !pool) return nullptr;
    const auto aimed = pool->poolDictionary.find("enemySlowBullet");
    if (aimed == pool->poolDictionary.end()) return nullptr;
    const glm::vec3 target = player->transform().Position();
    for (size_t i = 0; i < aimed->second.size(); ++i) {
        GameObject* bullet = aimed->second[i].Get();
        if (!bullet || !bullet->ActiveInHierarchy()) continue;
        // Dangerous only for the last stretch: out in the open until then, the player takes no harm.
        const auto* flight = bullet->GetComponent<game::EnemyBullet>();
        const float ahead = glm::dot(target - bullet->transform.Position(), bullet->transform.Forward());
        if (flight && ahead > 0 && ahead < flight->speed * kVolleyMargin) return bullet;
    }
    return nullptr;
}

/// A takeCoverOnWarning step that is running; shootAt holds its fire while that step waits out a warning.
struct CoverWatch {};
std::weak_ptr<CoverWatch>& RunningWatch() {
    static std::weak_ptr<CoverWatch> watch;
    return watch;
}
bool WaitingOutWarning() { return !RunningWatch().expired() && Danger(); }

/// The head zone of the living boss of `group` nearest `from`, if nearer than `within`: a boss is
/// shot at while its health bar shows (it hides the bar while it ducks or runs for cover).
GameObject* ShownBossHead(const GameObject& group, const glm::vec3& from, float within) {
    GameObject* head = nullptr;
    for (engine::Transform* child : group.transform.Children()) {
        const auto* boss = child->gameObject().GetComponent<game::Boss>();
        const GameObject* bar = boss ? boss->HpBarDisplay() : nullptr;
        if (!boss || !boss->isAlive || !bar || !bar->ActiveInHierarchy()) continue;
        const float d = glm::distance(from, child->Position());
        if (d >= within) continue;
        std::vector<game::BossDamageCheck*> zones;
        child->gameObject().GetComponentsInChildren(zones);
        for (game::BossDamageCheck* zone : zones)
            if (zone->bodyPart == game::BossDamageCheck::BodyPart::Head) head = &zone->gameObject(), within = d;
    }
    return head;
}

/// A boss of the current group lives with its bar hidden: the bot waits in cover for it to show.
bool BossOutOfSight() {
    const GameObject* group = CurrentGroup();
    if (!group || !group->ActiveInHierarchy()) return false;
    for (engine::Transform* child : group->transform.Children()) {
        const auto* boss = child->gameObject().GetComponent<game::Boss>();
        const GameObject* bar = boss ? boss->HpBarDisplay() : nullptr;
        if (boss && boss->isAlive && child->gameObject().ActiveInHierarchy() && bar && !bar->ActiveInHierarchy()) return true;
    }
    return false;
}

/// The living enemy of the current group nearest the player, as the zone to aim at: its head zone,
/// else its body zone, else the enemy itself. Runners on their way (or striking) come before the
/// rest, nearest first: they are the ones that reach the player. Null when none is alive and shown.
GameObject* NearestEnemyZone() {
    const game::Player* player = ThePlayer();
    GameObject* group = CurrentGroup();
    if (!player || !group || !group->ActiveInHierarchy()) return nullptr;
    const glm::vec3 from = player->transform().Position();
    const game::Enemy* best = nullptr;
    bool bestRunning = false;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (engine::Transform* child : group->transform.Children()) {
        const auto* enemy = child->gameObject().GetComponent<game::Enemy>();
        if (!enemy || !enemy->IsAlive() || !child->gameObject().ActiveInHierarchy()) continue;
        const auto* runner = child->gameObject().GetComponent<game::MeleeEnemy>();
        const bool running = runner && (runner->moving || runner->startAttack);
        const float d = glm::distance(from, child->Position());
        if (running != bestRunning ? running : d < bestDistance) best = enemy, bestRunning = running, bestDistance = d;
    }
    if (GameObject* boss = ShownBossHead(*group, from, bestDistance)) return boss;
    if (!best) return nullptr;
    std::vector<game::DamageCheck*> zones;
    best->gameObject().GetComponentsInChildren(zones);
    GameObject* body = nullptr;
    for (game::DamageCheck* zone : zones) {
        if (zone->bodyPart == game::DamageCheck::BodyPart::Head) return &zone->gameObject();
        if (!body) body = &zone->gameObject();
    }
    return body ? body : &best->gameObject();
}

/// Why the player cannot lean out with the icon at `action` now; empty when it can. `at` is where
/// the icon takes the finger.
std::string NotReady(const std::string& action, glm::vec2& at) {
    const game::Player* player = ThePlayer();
    if (!player) return "there is no Player";
    if (player->moving) return "the player is running to the next position";
    if (player->reloading) return "the player is reloading";
    if (player->finishBullet && player->finishBullet->gameObject().ActiveInHierarchy()) return "the finishing shot is flying";
    if (WaitingOutWarning()) return "an aimed shot is being waited out (" + Danger()->Path() + ")";
    std::string why;
    engine::ScenarioInput::TapTarget(action, at, &why);
    return why;
}

bool MoveFinger(bool (*move)(const Value&, std::string&), int finger, const glm::vec2* at, std::string& error) {
    Value step = Value::MakeObject();
    step.Set("finger", finger);
    if (at) step.Set("position", Value::Array{double(at->x), double(at->y)});
    return move(step, error);
}

struct ShotOptions {
    std::string action;
    std::string object;  // a scene path, or kNearestEnemy
    int finger = 0;
    uint64_t shots = 1;
    uint64_t frames = Aim::kDefaultFrames;
    float speed = float(Aim::kDefaultSpeed);
    double holdFor = 0;
};

/// One shootAt step: wait, touch, aim, hold, lift; again for each shot.
class ShootAt {
public:
    explicit ShootAt(ShotOptions o) : o_(std::move(o)) {}

    Progress operator()(double realTime, std::string& error) {
        switch (phase_) {
            case Phase::Ready: return Ready(realTime, error);
            case Phase::AimUp: return AimUp(error);
            case Phase::Aiming: return Aiming(realTime, error);
            case Phase::Holding: return Holding(realTime, error);
            case Phase::Lifted: return Fired();
        }
        return Progress::Failed;
    }

private:
    enum class Phase { Ready, AimUp, Aiming, Holding, Lifted };

    Progress Ready(double, std::string& error) {
        const game::Player* player = ThePlayer();
        if (player && !player->isAlive) return (error = "the player is down"), Progress::Failed;
        if (nearest_ && !NearestEnemyZone())
            return BossOutOfSight() ? Progress::Running : Finish("no living enemy is left in the current group");
        glm::vec2 at;
        const std::string why = NotReady(o_.action, at);
        if (!why.empty()) {
            if (++waited_ <= o_.frames) return Progress::Running;
            return (error = "shot " + std::to_string(fired_ + 1) + " could not start in " + std::to_string(o_.frames) +
                            " frames: " + why),
                   Progress::Failed;
        }
        if (!MoveFinger(engine::ScenarioInput::Touch, o_.finger, &at, error)) return Progress::Failed;
        phase_ = Phase::AimUp;
        framesInPhase_ = 0;
        return Progress::Running;
    }

    Progress AimUp(std::string& error) {
        const game::Player* player = ThePlayer();
        if (!player) return (error = "the Player is gone"), Progress::Failed;
        // The player took this press (touch): an aim still up from the last shot, or a press the
        // player's own start wiped, does not count.
        glm::vec2 at;
        if (!engine::ScenarioInput::Get().FingerPosition(o_.finger, at)) {
            // Lifted by takeCoverOnWarning before the player leaned out: start over after the warning.
            phase_ = Phase::Ready;
            waited_ = 0;
            return Progress::Running;
        }
        if (PlayerAiming(*player) && player->touch) return StartAim(error);
        if (++framesInPhase_ < kAimUpFrames) return Progress::Running;
        // The touch did not lean out (a reload, say): lift and wait to try again.
        if (!Lift(error)) return Progress::Failed;
        phase_ = Phase::Ready;
        return Progress::Running;
    }

    Progress StartAim(std::string& error) {
        GameObject* target = nearest_ ? NearestEnemyZone() : GameObject::Find(o_.object);
        if (!target) {
            if (!Lift(error)) return Progress::Failed;
            if (nearest_ && BossOutOfSight()) return (phase_ = Phase::Ready), Progress::Running;
            if (nearest_) return Finish("no living enemy is left in the current group");
            // It was there when the step began: shot down (a crate) or removed since.
            return Finish(o_.object + " is gone");
        }
        target_ = Handle<GameObject>(target);
        const uint32_t mask = ~engine::Layers::Mask(int(game::GameLayer::Player));
        aim_.emplace(target_, target->Path(), o_.finger, o_.frames, o_.speed, kShotRange, mask);
        phase_ = Phase::Aiming;
        return Progress::Running;
    }

    Progress Aiming(double realTime, std::string& error) {
        glm::vec2 at;
        if (!engine::ScenarioInput::Get().FingerPosition(o_.finger, at)) {
            // Lifted by takeCoverOnWarning: this shot starts over once the warning is gone.
            phase_ = Phase::Ready;
            waited_ = 0;
            return Progress::Running;
        }
        if (nearest_ ? !TargetAlive() : !target_) return StartAim(error);
        const Progress p = (*aim_)(realTime, error);
        if (p != Progress::Done) return p;
        phase_ = Phase::Holding;
        liftAt_ = realTime + o_.holdFor;
        return Holding(realTime, error);
    }

    Progress Holding(double realTime, std::string& error) {
        glm::vec2 at;
        if (!engine::ScenarioInput::Get().FingerPosition(o_.finger, at)) return Fired();  // lifted already
        if (realTime + 1e-9 < liftAt_) return Progress::Running;
        if (!MoveFinger(engine::ScenarioInput::Release, o_.finger, nullptr, error)) return Progress::Failed;
        // The lift reaches the player in the coming frame: the shot counts once that has run.
        phase_ = Phase::Lifted;
        return Progress::Running;
    }

    Progress Fired() {
        ++fired_;
        waited_ = 0;
        phase_ = Phase::Ready;
        if (fired_ >= o_.shots) return Progress::Done;
        return Progress::Running;
    }

    /// Lifts the finger unless takeCoverOnWarning has lifted it already, earlier in this frame.
    bool Lift(std::string& error) const {
        glm::vec2 at;
        return !engine::ScenarioInput::Get().FingerPosition(o_.finger, at) ||
               MoveFinger(engine::ScenarioInput::Release, o_.finger, nullptr, error);
    }

    Progress Finish(const std::string& why) {
        engine::Log::Info("scenario", "shootAt: " + why + " after " + std::to_string(fired_) + " shots");
        return Progress::Done;
    }

    /// The enemy owning the aimed zone is still alive and shown.
    bool TargetAlive() const {
        const GameObject* zone = target_.Get();
        if (!zone || !zone->ActiveInHierarchy()) return false;
        if (const game::BossDamageCheck* mark = zone->GetComponent<game::BossDamageCheck>()) {
            const auto* boss = dynamic_cast<const game::Boss*>(mark->boss.Get());
            const GameObject* bar = boss ? boss->HpBarDisplay() : nullptr;
            return boss && boss->isAlive && bar && bar->ActiveInHierarchy();
        }
        const game::DamageCheck* check = zone->GetComponent<game::DamageCheck>();
        const game::Enemy* enemy = check && check->commonEnemy  ? check->commonEnemy.Get()
                                   : check && check->meleeEnemy ? check->meleeEnemy.Get()
                                                                : zone->GetComponentInParent<game::Enemy>();
        return !enemy || enemy->IsAlive();
    }

    ShotOptions o_;
    bool nearest_ = o_.object == kNearestEnemy;
    Phase phase_ = Phase::Ready;
    uint64_t fired_ = 0, waited_ = 0, framesInPhase_ = 0;
    double liftAt_ = 0;
    Handle<GameObject> target_;
    std::optional<Aim> aim_;
};

bool ShootAtStep(const Value& step, std::string& error) {
    ShotOptions o;
    const Value* action = step.Find("action");
    if (!action || !action->IsString()) return (error = "shootAt needs an \"action\" path (the icon that leans out)"), false;
    o.action = action->AsString();
    if (!GameObject::Find(o.action)) return (error = "no object at " + o.action), false;
    const Value* object = step.Find("object");
    if (!object || !object->IsString())
        return (error = std::string("shootAt needs an \"object\" path or \"") + kNearestEnemy + "\""), false;
    o.object = object->AsString();
    if (o.object != kNearestEnemy && !GameObject::Find(o.object)) return (error = "no object at " + o.object), false;
    if (!ReadFinger(step, 0, o.finger, error)) return false;
    if (const Value* v = step.Find("shots"); v && !ReadWholeNumber("\"shots\"", *v, kMaxShots, o.shots, error)) return false;
    if (const Value* v = step.Find("frames"); v && !ReadWholeNumber("\"frames\"", *v, kMaxFrames, o.frames, error)) return false;
    double speed = Aim::kDefaultSpeed;
    if (const Value* v = step.Find("speed"); v && !ReadNumber("\"speed\"", *v, 1, Aim::kMaxSpeed, speed, error)) return false;
    o.speed = float(speed);
    if (const Value* v = step.Find("holdFor"); v && !ReadNumber("\"holdFor\"", *v, 0, kMaxSeconds, o.holdFor, error)) return false;
    const game::Player* player = ThePlayer();
    if (!player) return (error = "there is no Player to shoot with"), false;
    if (o.object == kNearestEnemy && (!player->enemyParent || !game::SaveManager::instance))
        return (error = std::string(kNearestEnemy) + " needs the Player's enemyParent and a SaveManager"), false;
    glm::vec2 at;
    if (engine::ScenarioInput::Get().FingerPosition(o.finger, at))
        return (error = "finger " + std::to_string(o.finger) + " is already down"), false;
    if (o.shots == 0) return true;
    ShootAt shot(std::move(o));
    const Progress first = shot(engine::Time::RealTime(), error);
    if (first == Progress::Failed) return false;
    if (first == Progress::Running) Scenario::Continue(std::move(shot), true);
    return true;
}

bool TakeCoverOnWarningStep(const Value& step, std::string& error) {
    double until = std::numeric_limits<double>::infinity();
    if (const Value* v = step.Find("seconds")) {
        double seconds;
        if (!ReadNumber("\"seconds\"", *v, 0, kMaxSeconds, seconds, error)) return false;
        until = engine::Time::RealTime() + seconds;
    }
    int finger;
    if (!ReadFinger(step, 0, finger, error)) return false;
    if (!RunningWatch().expired()) return (error = "takeCoverOnWarning is already watching"), false;
    auto watch = std::make_shared<CoverWatch>();
    RunningWatch() = watch;
    bool warned = false;
    Scenario::Continue(
        [watch, until, finger, warned](double realTime, std::string& error) mutable {
            if (realTime + 1e-9 >= until) return Progress::Done;
            GameObject* warning = Danger();
            if (!warning) {
                warned = false;
                return Progress::Running;
            }
            const game::Player* player = ThePlayer();
            glm::vec2 at;
            if (player && PlayerAiming(*player) && engine::ScenarioInput::Get().FingerPosition(finger, at)) {
                if (!MoveFinger(engine::ScenarioInput::Release, finger, nullptr, error)) return Progress::Failed;
                engine::Log::Info("scenario", "takeCoverOnWarning: " + warning->Path() + " shown, back to cover");
            } else if (!warned) {
                engine::Log::Info("scenario", "takeCoverOnWarning: " + warning->Path() + " shown, staying in cover");
            }
            warned = true;
            return Progress::Running;
        },
        false);
    return true;
}

}  // namespace

void RegisterBotSteps() {
    Scenario::RegisterStep("shootAt", ShootAtStep);
    Scenario::RegisterStep("takeCoverOnWarning", TakeCoverOnWarningStep);
}

}  // namespace app
