/*
 * Turns touch or mouse input into aiming, shooting and reloading, keeps the player's hearts, and
 * moves the player from one firing position to the next. Targetting opens the aim camera, Update
 * turns the aim while the pointer is held, and letting go leads through Release to a shot or back
 * to cover. A cleared enemy group arrives as a signal and starts GoToNextPosition, which picks a
 * run, a faded area change or the end of the game; the first two meet again in StartNewStage.
 * Rounds, hearts and stage live in the SaveManager, which most steps look up afresh, and `moving`
 * shuts input out during a change.
 */
#include "game/player/Player.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/ThirdPersonFollow.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTweens.h"
#include "game/GameLayers.h"
#include "game/combat/FinishBullet.h"
#include "game/combat/GetMagazine.h"
#include "game/combat/ObjectPooler.h"
#include "game/combat/Trajectory3D.h"
#include "game/combat/WeaponSelect.h"
#include "game/combat/WeaponSelectParent.h"
#include "game/enemies/BossDamageCheck.h"
#include "game/enemies/CharacterAni.h"
#include "game/enemies/DamageCheck.h"
#include "game/enemies/EnemyParent.h"
#include "game/enemies/HideObjects.h"
#include "game/enemies/HideObjectsWhenEnable.h"
#include "game/player/CamRotation.h"
#include "game/player/PlayerEvents.h"
#include "game/player/PlayerHud.h"
#include "game/player/PlayerPosition.h"
#include "game/progression/GameManager.h"
#include "game/progression/Intro.h"
#include "game/progression/SaveManager.h"
#include "game/services/AdWithEMPro.h"
#include "game/services/AudioManager.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace game {

namespace {

using engine::GameObject;
using Clip = AudioManager::EffectClips;

constexpr float kReloadSeconds = 1;
constexpr float kReturnToCoverDelay = 0.3f;
constexpr float kComboLockout = 0.1f;
// Limits of `rotX` in degrees; Update clamps to them after each drag.
constexpr float kPitchMin = -25, kPitchMax = 12;
/// The aim's turn per pixel of drag is worked out for a 60 fps frame on a 720 pixel high screen.
constexpr float kDesignFrameSeconds = 1.0f / 60;
constexpr float kReferenceHeight = 720;
// Both ways out of a defeat give this many hearts: ReTry on the same stage, and Die, which goes
// back to stage 0.
constexpr int kRetryHearts = 5;

SaveManager* Save() { return SaveManager::instance.Get(); }
PlayerHud* Hud() { return PlayerHud::Current(); }

void RefreshButton(int weapon) {
    if (const PlayerHud* hud = Hud()) hud->RefreshWeaponButton(weapon);
}

bool ValidWeapon(int w) { return w >= 0 && w < Player::kWeaponCount; }

void SpawnHeadshot(const glm::vec3& point) {
    // The effect appears 0.4 above the point of the hit.
    if (ObjectPooler* pool = ObjectPooler::instance.Get()) pool->SpawnFromPool("headshot", point + glm::vec3(0, 0.4f, 0));
}

/// A bullet at `point` in a zone of `enemy`: a body hit, or a head hit, with the "headshot" effect
/// when `headshotEffect` (the shooting enemy spawns its own). False when a head hit finds the enemy
/// already dead (the shot then spends no round). A zone without an enemy is taken for a live one
/// that nothing reaches.
bool HitEnemy(Enemy* enemy, bool head, const glm::vec3& point, bool headshotEffect) {
    if (!head) {
        if (enemy) enemy->BodyDamaga(point);
        return true;
    }
    if (enemy) {
        if (!enemy->IsAlive()) return false;
        enemy->HeadShotDamaga(point);
    }
    if (headshotEffect) SpawnHeadshot(point);
    return true;
}

Clip ShotSound(Player::Weapon w) {
    switch (w) {
        case Player::Weapon::ShotGun: return Clip::ShotgunShoot;
        case Player::Weapon::M4: return Clip::M4;
        case Player::Weapon::Uzi: return Clip::SubMachineGun;
        case Player::Weapon::Bazooka: return Clip::Bazooka;
        default: return Clip::Shoot;
    }
}

Clip ReloadSound(Player::Weapon w) {
    switch (w) {
        case Player::Weapon::ShotGun: return Clip::ReloadShotGun;
        case Player::Weapon::M4: return Clip::ReloadM4;
        case Player::Weapon::Uzi: return Clip::ReloadSubMachineGun;
        case Player::Weapon::Bazooka: return Clip::ReloadBazooka;
        default: return Clip::Reload;
    }
}

// What the folders below tell the player.
[[maybe_unused]] const bool kListening =
    AdWithEMPro::healRewarded.Listen([] {
        // The signals can be raised when no player exists, so each listener looks the instance up
        // at that moment and does nothing without one. The listeners are joined with &&, so each
        // Listen must give true or those after it are not registered.
        if (Player* player = Player::instance.Get()) player->GetFullHP();
    }) &&
    AdWithEMPro::retryRewarded.Listen([] {
        if (Player* player = Player::instance.Get()) player->ReTry();
    }) &&
    WeaponSelect::armed.Listen([](WeaponSelect::WeaponType weapon) {
        if (Player* player = Player::instance.Get()) player->weapon = Player::Weapon(int(weapon));
    }) &&
    HideObjectsWhenEnable::playerBodyShown.Listen([](bool on) {
        if (Player* player = Player::instance.Get())
            if (engine::MeshRenderer* body = player->SkinnedMesh.Get()) body->SetEnabled(on);
    }) &&
    Intro::stagePlayStarted.Listen([](int stage) {
        const Player* player = Player::instance.Get();
        if (EnemyParent* groups = player ? player->enemyParent.Get() : nullptr) groups->ShowOnly(stage);
    }) &&
    GameManager::groupCleared.Listen([] {
        if (Player* player = Player::instance.Get()) player->GoToNextPosition();
    }) &&
    GameManager::groupSizeAsked.Listen([](int stage, int& size) {
        const Player* player = Player::instance.Get();
        const engine::GameObject* group = player && player->enemyParent ? player->enemyParent->Group(stage) : nullptr;
        // `size` is written only when the group exists; otherwise the asker keeps the value it
        // passed in.
        if (group) size = group->ChildCount();
    });

}  // namespace

void Player::Awake() {
    // A second player that fails to claim the instance stops here, before it looks up any of its
    // components.
    if (!instance.Claim(this, Rival::RemovesItsObject)) return;
    ani = engine::Handle(GetComponent<CharacterAni>());
    if (engine::Camera* cam = mainCam.Get()) brain = engine::Handle(cam->GetComponent<engine::CameraBrain>());
    if (engine::VirtualCamera* cam = aimCam.Get()) aimtransposer = engine::Handle(cam->GetComponent<engine::ThirdPersonFollow>());
}

void Player::Start() {
    EquipWeapon(false);
    if (ani) ani->DefendStart();
    moving = touch = reloading = false;
    isAlive = true;
    combo = -1;
    comboDelay = fixedComboDelay;
    // Starts below zero, so the very first AddCombo passes its lockout test.
    comboCancle = -kComboLockout;
    bonusKill = 0;
    if (brain) brain->defaultBlend.time = 0.25f;
    source = engine::Handle(GetComponent<engine::ImpulseSource>());
    EquipWeapon(false);
    // The models are hidden when a release fires (EquipWeapon), so each flash hangs from the
    // model's parent, the hand, where its muzzle is.
    for (size_t w = 0; w < muzzleFlash_.size() && w < bulletPos.size(); ++w) {
        GameObject* muzzle = bulletPos[w].Get();
        engine::Transform* flash = muzzle ? muzzle->transform.Find("MuzzleFlash") : nullptr;
        // A muzzle without a child of this name leaves its flash handle empty.
        if (!flash) continue;
        GameObject* model = w < weaponObjects.size() ? weaponObjects[w].Get() : nullptr;
        if (model && model->Parent()) flash->SetParent(&model->Parent()->transform);
        muzzleFlash_[w] = engine::Handle(&flash->gameObject());
    }
}

// A pending return to cover must not switch the camera and the pose of a player that has been
// disabled.
void Player::OnDisable() { camEnableTween.Kill(); }

void Player::OnDestroy() {
    instance.Release(this);
}

bool Player::AimCamActive() const { return shoulderCam && shoulderCam->ActiveInHierarchy(); }

bool Player::HandGunEmpty() const {
    const SaveManager* save = Save();
    return weapon == Weapon::HandGun && save && save->bullets[0] == 0;
}

int Player::Rounds(Weapon w) const {
    const SaveManager* save = Save();
    return save && ValidWeapon(int(w)) ? save->bullets[size_t(w)] : 0;
}

void Player::Update() {
    using engine::Input;
    const float dt = engine::Time::DeltaTime();
    comboDelay -= dt;
    comboCancle -= dt;
    // The time for the next kill has run out. The value -1 means no combo, so the first kill that
    // counts brings it to 0.
    if (comboDelay < 0) combo = -1;

    if (Input::BackKeyDown()) engine::SetActive(quitCanvas, !(quitCanvas && quitCanvas->ActiveSelf()));

    // From here on input is for the fight only. Over a UI element, on the move, dead, or while the
    // finishing bullet flies, it is dropped, but the combo clocks and the back key above still
    // run.
    if (engine::EventSystem::IsPointerOverElement() || moving || !isAlive || (finishBullet && finishBullet->gameObject().ActiveInHierarchy()))
        return;

    // A developer's shortcut: skip the current position.
    if (Input::GetKeyDown(engine::Key::N)) GoToNextPosition();

    const bool touchBegan = Input::TouchCount() > 0 && Input::GetTouch(0).phase == engine::TouchPhase::Began;
    if (touchBegan || Input::PointerDown()) {
        // Pressing with an empty hand gun starts a reload instead of an aim; while one is already
        // running the press goes on as usual.
        if (HandGunEmpty() && !reloading) {
            Reload();
            return;
        }
        if (PlayerHud* hud = Hud()) engine::SetActive(hud->ActionImg(), false);
    }

    if (Input::PointerUp()) {
        if (PlayerHud* hud = Hud()) engine::SetActive(hud->ActionImg(), true);
        // `touch` is set by Targetting, so a press that never opened the aim fires nothing, while
        // the touchUp signal goes out for every release.
        if (touch) Release();
        PlayerEvents::touchUp.Raise();
    }

    if (!Input::PointerHeld()) return;

    // A finger aims; with none on the screen (a desktop window) the held mouse does.
    glm::vec2 move{0};
    bool moved = false;
    if (Input::TouchCount() > 0) {
        const engine::Touch& t = Input::GetTouch(0);
        moved = t.phase == engine::TouchPhase::Moved;
        move = t.deltaPosition;
    } else {
        move = Input::PointerDelta();
        moved = move != glm::vec2(0);
    }
    if (moved) {
        // The same drag turns as far at any frame rate and on any screen: a design frame's worth of
        // turn per pixel of the reference height (none while the clock stands still).
        const float step = kDesignFrameSeconds * engine::Time::TimeScale();
        const float toReference = engine::Screen::Height() > 0 ? kReferenceHeight / float(engine::Screen::Height()) : 1.0f;
        move *= toReference;
        // On a screen 1440 pixels high a drag of 100 pixels counts as 50. At normal speed and a
        // sensitivity of 100 that turns the aim by 50 / 60 * 100 * 0.05, about 4.2 degrees.
        rotY += step * move.x * mouseSensitivity * 0.05f;
        rotX += step * move.y * mouseSensitivity * -0.05f;
        // Only the pitch is limited; the yaw may turn without end.
        rotX = std::clamp(rotX, kPitchMin, kPitchMax);
    }
    const glm::vec3 aim(rotX, rotY, 0);
    transform().SetEulerAngles(aim);
    // The stage camera gets the same angles as the body, so that the view and the shot direction
    // stay together.
    if (GameObject* stageCam = StageCam()) stageCam->transform.SetEulerAngles(aim);

    // Reached only while the pointer is held, so automatic fire stops as soon as it is let go.
    AutoAttack();
}

// Logs nothing when the entry is missing, unlike StageCamAt below: Update calls this on every
// frame of a held pointer, and a warning each time would flood the log.
GameObject* Player::StageCam() const {
    const CamRotation* cams = camRotation.Get();
    const SaveManager* save = Save();
    if (!cams || !save || save->stage < 0 || size_t(save->stage) >= cams->cams.size()) return nullptr;
    return cams->cams[size_t(save->stage)].Get();
}

void Player::Release() {
    EquipWeapon(false);
    if (ani) ani->DefendStart();
    touch = false;
    // A reload under way counts as able to fire, so that letting go does not start a second one.
    // If the rounds are still at zero, Shoot shows the reload text instead.
    const bool canFire = Rounds(weapon) != 0 || reloading;
    switch (weapon) {
        case Weapon::HandGun:
            if (canFire) {
                // The timer is started before the shot, so that a move to the next position set
                // off by that shot can still cancel it.
                ReturnToCoverLater();
                Shoot();
            } else {
                Reload();
            }
            break;
        case Weapon::ShotGun:
        case Weapon::Bazooka:
            if (canFire) {
                ReturnToCoverLater();
                Shoot();
            }
            break;
        case Weapon::M4:
        case Weapon::Uzi:
            // The automatic weapons have already fired while the pointer was held, so letting go
            // only takes the player back to cover, with no delay.
            if (canFire) ReturnToCover();
            break;
    }
}

void Player::ReturnToCover() {
    engine::SetActive(shoulderCam, false);
    if (ani) ani->Idle();
}

void Player::ReturnToCoverLater() {
    // One timer at a time: a second shot starts the 0.3 seconds again.
    camEnableTween.Kill();
    camEnableTween = engine::Tween::DelayedCall(kReturnToCoverDelay, [this] { ReturnToCover(); }).SetTarget(this);
}

void Player::Targetting() {
    if (moving) return;
    if (HandGunEmpty() && !reloading) {
        Reload();
        return;
    }
    if (engine::ImpulseSource* s = source.Get()) {
        const bool automatic = weapon == Weapon::M4 || weapon == Weapon::Uzi;
        // Zero gains leave the automatic weapons without camera shake, although Shoot raises an
        // impulse for every round.
        s->impulseDefinition.amplitudeGain = automatic ? 0.0f : 4.0f;
        s->impulseDefinition.frequencyGain = automatic ? 0.0f : 2.0f;
    }
    if (PlayerHud* hud = Hud()) engine::SetActive(hud->ActionImg(), false);
    // The body goes back to the last aim, which `rotX` and `rotY` keep while the player is in
    // cover.
    transform().SetEulerAngles({rotX, rotY, 0});
    if (ani) ani->DefendEnd();
    engine::Tween::Kill(&gameObject());  // a run or turn under way
    // Without this the timer of the previous shot would close the aim that is now being opened.
    camEnableTween.Kill();
    engine::SetActive(shoulderCam, true);
    touch = true;
    if (ani) ani->ShootIdle(CharacterAni::WeaponType::HandGun);
    // A full delay is loaded, so an automatic weapon fires its first round one delay after the aim
    // opens, not at once.
    if (ValidWeapon(int(weapon))) attackDelay = fixedAttackDelay[size_t(weapon)];
    PlayerEvents::touchDown.Raise();
}

// Fires one round of the weapon in hand: shake, sound and flash first, then the ray through the
// middle of the view, and the round is taken last because the hit decides whether it is spent.
void Player::Shoot() {
    SaveManager* save = Save();
    const Weapon w = weapon;
    if (!save || !ValidWeapon(int(w))) return;
    // Nothing to fire: the empty hand gun, or a special weapon whose last round its reload took.
    if (save->bullets[size_t(w)] <= 0) {
        if (PlayerHud* hud = Hud()) hud->ShowReloadText();
        return;
    }
    if (engine::ImpulseSource* s = source.Get()) s->GenerateImpulse(transform().Forward());
    AudioManager::Play(ShotSound(w));
    engine::SetActive(muzzleFlash_[size_t(w)], true);  // the flash's own timer hides it

    engine::RaycastHit hit;
    // A shot that meets nothing, or has no camera to aim by, still costs its round. Only a false
    // from RouteHit, a head hit on an enemy already dead, leaves the count as it was.
    if (const engine::Camera* cam = mainCam ? mainCam.Get() : engine::Camera::Main())
        if (CentreLineHit(*cam, hit) && !RouteHit(hit, w)) return;

    save->bullets[size_t(w)] -= 1;
    RefreshButton(int(w));
    // The hand gun stays in hand at zero rounds because it can reload for free. Any other weapon
    // that has run dry gives way to the one on the first button.
    if (save->bullets[size_t(w)] > 0 || weapon == Weapon::HandGun) return;
    if (PlayerHud* hud = Hud(); hud && hud->WeaponBar()) {
        hud->WeaponBar()->DisableAll();
        if (WeaponSelect* first = hud->WeaponButton(0)) first->SelectWeapon();
    }
}

const std::vector<engine::Handle<GameObject>>* Player::StageCams() const { return camRotation ? &camRotation->cams : nullptr; }

const std::vector<int>* Player::ZoomValues() const { return camRotation ? &camRotation->zoomValue : nullptr; }

engine::VirtualCamera* Player::AimCam() const { return aimCam.Get(); }

engine::ThirdPersonFollow* Player::AimTransposer() const { return aimtransposer.Get(); }

size_t Player::CoverCount() const { return hideObjects ? hideObjects->hiddens.size() : 0; }

GameObject* Player::CoverObject(size_t stage) const {
    const HiddenOBJ* cover = hideObjects && stage < hideObjects->hiddens.size() ? hideObjects->hiddens[stage].Get() : nullptr;
    return cover ? &cover->gameObject() : nullptr;
}

GameObject* Player::EnemyGroups() const { return enemyParent ? &enemyParent->gameObject() : nullptr; }

void Player::ShowOnlyGroup(int stage) {
    if (enemyParent) enemyParent->ShowOnly(stage);
}

engine::Camera* Player::MainCamera() const { return mainCam.Get(); }

engine::GameObject* Player::BazookaMuzzle() const { return bazookaPosition.Get(); }

engine::GameObject* Player::DamagePosition() const { return damagePosition.Get(); }

EnemyParent* Player::Enemies() const { return enemyParent.Get(); }

engine::GameObject* Player::MeleeTarget() const {
    // Only the first entry of the list is used as the strike point.
    return meleeEnemyTargetPosition.empty() ? nullptr : meleeEnemyTargetPosition[0].Get();
}

FinishBullet* Player::Finish() const { return finishBullet.Get(); }

engine::GameObject* Player::WeaponModel(int index) const {
    return index >= 0 && size_t(index) < weaponObjects.size() ? weaponObjects[size_t(index)].Get() : nullptr;
}

engine::GameObject* Player::Muzzle(int index) const {
    return index >= 0 && size_t(index) < bulletPos.size() ? bulletPos[size_t(index)].Get() : nullptr;
}

engine::CameraBrain* Player::Brain() const { return brain.Get(); }

engine::ImpulseSource* Player::Impulse() const { return source.Get(); }

bool Player::Exposed() const { return shoulderCam && shoulderCam->ActiveInHierarchy(); }

bool Player::ResultShowing() const { return resultObj && resultObj->ActiveInHierarchy(); }

bool Player::DefeatShowing() const { return dieObj && dieObj->ActiveInHierarchy(); }

// Chooses what a shot does by the tag of the object it met; HitZones copies the enemy's tag to its
// zones, so a zone answers as its enemy does. Returns whether the round is to be spent.
bool Player::RouteHit(const engine::RaycastHit& hit, Weapon w) {
    GameObject& target = *hit.gameObject();
    const glm::vec3 point = hit.point;
    const glm::vec3 at = target.transform.Position();
    const glm::vec3 up(0, 1, 0);
    const bool bazooka = w == Weapon::Bazooka;

    if (target.CompareTag("Enemy")) {
        if (bazooka) {
            // The shell is sent to a point one unit above the target's origin but turned to face
            // the origin itself.
            FireShell(at + up, at);
        } else if (const DamageCheck* zone = target.GetComponent<DamageCheck>()) {
            // The shooting enemy spawns its own hit effects.
            return HitEnemy(zone->commonEnemy.Get(), zone->bodyPart == DamageCheck::BodyPart::Head, point, false);
        }
    } else if (target.CompareTag("MeleeEnemy")) {
        // The bazooka sends no shell here, since blasts leave melee enemies alone. Its shot counts
        // as a direct hit like any other weapon's, 300 on the body.
        HitEffect(point);
        if (const DamageCheck* zone = target.GetComponent<DamageCheck>())
            return HitEnemy(zone->meleeEnemy.Get(), zone->bodyPart == DamageCheck::BodyPart::Head, point, true);
    } else if (target.CompareTag("Boss")) {
        if (bazooka) {
            FireShell(at, at);
        } else {
            HitEffect(point);
            if (const BossDamageCheck* zone = target.GetComponent<BossDamageCheck>())
                return HitEnemy(zone->boss.Get(), zone->bodyPart == BossDamageCheck::BodyPart::Head, point, true);
        }
    } else if (target.CompareTag("Explodable")) {
        if (bazooka) {
            FireShell(at + up, at);
        } else {
            HitEffect(point);
            if (GetMagazine* crate = target.GetComponent<GetMagazine>()) crate->Damage();
        }
    } else if (!target.CompareTag("Fragment")) {
        // Untagged scenery and everything else with no case above ends up here. A "Fragment" is
        // passed over without effect, but the round is spent all the same.
        if (bazooka) {
            FireShell(point + up, point);
            engine::Log::Debug("player", "shell at " + std::to_string(point.x) + ", " + std::to_string(point.y) + ", " +
                                             std::to_string(point.z));
        } else {
            HitEffect(point);
            if (ObjectPooler* pool = ObjectPooler::instance.Get())
                pool->SpawnFromPool(w == Weapon::ShotGun ? "shotgunDecal" : "decal", point);
        }
    }
    return true;
}

void Player::FireShell(const glm::vec3& target, const glm::vec3& lookAt) {
    ObjectPooler* pool = ObjectPooler::instance.Get();
    if (!pool) return;
    // Without a muzzle object the shell starts from the player's own position.
    const glm::vec3 muzzle = bazookaPosition ? bazookaPosition->transform.Position() : transform().Position();
    GameObject* shell = pool->GetSpawnFromPool("bazookaBullet", muzzle);
    // The pool may have no shell to give; the shot then goes without one.
    if (!shell) return;
    if (Trajectory3D* flight = shell->GetComponent<Trajectory3D>()) flight->targetPosition = target;
    shell->transform.LookAt(lookAt);
}

void Player::AutoAttack() {
    if (!AimCamActive()) return;
    // The clock runs for any weapon while the aim is open, but only the automatic ones act on it.
    attackDelay -= engine::Time::DeltaTime();
    if (!(attackDelay < 0)) return;
    if ((weapon == Weapon::M4 || weapon == Weapon::Uzi) && Rounds(weapon) > 0) {
        // Set afresh rather than added to, so time past zero is lost. With a delay of 0.1 and
        // frames of 0.03 the clock goes 0.07, 0.04, 0.01, -0.02, and the shot falls on the fourth
        // frame, after 0.12 seconds.
        attackDelay = fixedAttackDelay[size_t(weapon)];
        Shoot();
    }
}

void Player::HitEffect(const glm::vec3& position) {
    ObjectPooler* pool = ObjectPooler::instance.Get();
    if (!pool) return;
    // Goes by the weapon held now, which during a shot is the one that fired.
    switch (weapon) {
        case Weapon::ShotGun:
            pool->SpawnFromPool("dust", position);
            pool->SpawnFromPool("shotgunCrash", position);
            break;
        case Weapon::M4: pool->SpawnFromPool("m4Explosion", position); break;
        case Weapon::HandGun:
        case Weapon::Uzi:
        case Weapon::Bazooka: pool->SpawnFromPool("hitEnemy", position); break;
    }
}

void Player::AddBullet(int weaponNumber, int magazine) {
    SaveManager* save = Save();
    // The hand gun, index 0, takes no magazines: its reload costs nothing.
    if (!save || weaponNumber < 1 || weaponNumber >= kWeaponCount) return;
    // Each magazine adds one full load, so 3 magazines of a weapon that holds 30 add 90, summed
    // through ClampedSum. A count of zero or less adds nothing.
    for (int i = 0; i < magazine; ++i)
        save->bullets[size_t(weaponNumber)] = SaveManager::ClampedSum(save->bullets[size_t(weaponNumber)], BulletAmount[size_t(weaponNumber)]);
    RefreshButton(weaponNumber);
}

void Player::EquipWeapon(bool isAttack) {
    // All models go off first, so at most one is ever shown; with `isAttack` false the hands stay
    // empty.
    for (const auto& model : weaponObjects) engine::SetActive(model, false);
    if (isAttack && size_t(weapon) < weaponObjects.size()) engine::SetActive(weaponObjects[size_t(weapon)], true);
}

void Player::AddCombo() {
    // Kills less than 0.1 seconds after the last counted one are left out, so several enemies
    // felled together raise the combo by one.
    if (!(comboCancle < 0)) return;
    if (PlayerHud* hud = Hud()) {
        // Shown again for the new value.
        engine::SetActive(hud->ComboMessage(), false);
        engine::SetActive(hud->ComboMessage(), true);
    }
    combo += 1;
    comboCancle = kComboLockout;
    // Each counted kill opens the full waiting time again; Update drops the combo to -1 once it
    // runs out.
    comboDelay = fixedComboDelay;
}

void Player::Reload() {
    SaveManager* save = Save();
    const Weapon w = weapon;
    if (!save || !ValidWeapon(int(w))) return;
    const auto index = size_t(w);
    if (w != Weapon::HandGun) {
        // A special weapon pays one round to reload, so with none left it cannot. The hand gun
        // skips this and reloads from zero.
        if (save->bullets[index] < 1) return;
        save->bullets[index] -= 1;
    }
    reloading = true;
    if (PlayerHud* hud = Hud()) engine::SetActive(hud->Reloading(), true);
    AudioManager::Play(ReloadSound(w));

    // The HUD is looked up at each step of the bar, so the fill can outlast the HUD it began with.
    engine::Tween fill = engine::Tween::Value(0, 1, kReloadSeconds, [](float v) {
                             if (PlayerHud* hud = Hud(); hud && hud->BulletImg()) hud->BulletImg()->SetFillAmount(v);
                         }).SetEase(engine::Ease::Linear).SetTarget(this);
    // The hand gun's reload waits for the bar (game time); the special weapons' finish on real time.
    if (w == Weapon::HandGun) fill.OnComplete([this] { FinishReload(Weapon::HandGun); });
    else engine::Tween::DelayedCall(kReloadSeconds, [this, w] { FinishReload(w); }).SetTarget(this);
}

void Player::FinishReload(Weapon w) {
    reloading = false;
    // The count is set to a full load, not added to. `w` is the weapon the reload began with, so
    // changing weapons in the meantime does not fill the wrong one.
    if (SaveManager* save = Save()) save->bullets[size_t(w)] = BulletAmount[size_t(w)];
    RefreshButton(int(w));
    if (PlayerHud* hud = Hud()) engine::SetActive(hud->Reloading(), false);
}

void Player::TouchUp() {
    // Normal speed comes back along with the hiding of the dodge hint, and the save remembers that
    // this step is done.
    engine::Time::SetTimeScale(1);
    if (PlayerHud* hud = Hud()) engine::SetActive(hud->DodgeABullet(), false);
    engine::SetActive(shoulderCam, false);
    if (SaveManager* save = Save()) {
        save->touchUp = true;
        save->Save();
    }
}

void Player::ZoomAimCam(engine::Handle<engine::Slider> slider) {
    if (!slider) return;
    // The camera distance is the slider's value turned negative, so 3 becomes -3. It is kept in
    // the save as well, from where SetPlayerPosition puts it back at each stage.
    const float distance = -slider->Value();
    if (SaveManager* save = Save()) save->zoom = distance;
    if (aimtransposer) aimtransposer->cameraDistance = distance;
}

// Closes the aim without a shot: with `touch` cleared, the coming release finds nothing to fire.
void Player::TargetTutoDisable() {
    if (ani) ani->DefendStart();
    touch = false;
    engine::SetActive(shoulderCam, false);
    if (PlayerHud* hud = Hud()) engine::SetActive(hud->ActionImg(), true);
}

void Player::OnTriggerEnter(engine::Collider& other) {
    if (!isAlive) return;
    const GameObject& o = other.gameObject();
    if (o.CompareTag("EnemyBullet") && AimCamActive()) Damage();  // cover stops bullets
    // Swords and explosions reach the player in cover too; only bullets need the aim to be open.
    if (o.CompareTag("EnemySword")) Damage();
    if (o.CompareTag("PlayerExplosion")) Damage();
}

void Player::Damage() {
    if (engine::ImpulseSource* s = source.Get()) s->GenerateImpulse(transform().Forward());
    PlayerHud* hud = Hud();
    if (!hud) return;
    hud->ShowHurt();
    // The hearts shown on the HUD are the count that matters, and the saved hp follows from them.
    // Without a HUD a hit therefore shakes the camera and takes nothing.
    const int n = hud->ActiveHearts();
    if (SaveManager* save = Save()) save->hp = n - 1;
    if (n >= 2) {
        // With 4 hearts shown, the one at index 3 goes and 3 are saved.
        if (size_t(n - 1) < hud->Hearts().size()) engine::SetActive(hud->Hearts()[size_t(n - 1)], false);
        // `n` is the count before the hit, so the offer appears when two hearts or fewer remain: 4
        // falling to 3 keeps it hidden, 3 falling to 2 shows it.
        engine::SetActive(hud->HealAd(), n <= 3);
    } else {
        // The last heart stays on screen.
        if (ani) ani->Die();
        engine::SetActive(dieObj, true);
        engine::SetActive(shoulderCam, false);
        isAlive = false;
    }
}

void Player::Die() {
    engine::SetActive(dieObj, false);
    if (SaveManager* save = Save()) {
        // Giving up starts the game over, so stage and hearts are reset and written out before the
        // title scene loads.
        save->stage = 0;
        save->hp = kRetryHearts;
    }
    if (AudioManager* audio = AudioManager::instance.Get()) audio->StopSound();
    if (SaveManager* save = Save()) save->Save();
    PlayerHud* hud = Hud();
    engine::Image* fade = hud ? hud->FadeImg().Get() : nullptr;
    // Scene 0, the title, is always in the build list (a failure would be logged by the manager).
    if (!fade) {
        (void)engine::SceneManager::Get().LoadScene(0);
        return;
    }
    fade->gameObject().SetActive(true);
    // The callback captures nothing from the player, so it does not depend on the player still
    // being there when the fade ends.
    engine::UiTweens::Fade(*fade, 1, 0.5f).OnComplete([] { (void)engine::SceneManager::Get().LoadScene(0); });
}

// Stands the player up again on the stage where the defeat came: the stage and the enemies are
// left as they are, and only the pose, the hearts and the defeat screen change.
void Player::ReTry() {
    if (ani) ani->AniInit();
    if (SaveManager* save = Save()) save->hp = kRetryHearts;
    isAlive = true;
    engine::SetActive(dieObj, false);
    if (PlayerHud* hud = Hud())
        for (size_t i = 0; i < hud->Hearts().size() && i < size_t(kRetryHearts); ++i) engine::SetActive(hud->Hearts()[i], true);
}

namespace {

/// A heart won back is a heart the player has: the next save keeps the hearts shown.
void KeepHeartsShown(const PlayerHud& hud) {
    if (SaveManager* save = SaveManager::instance.Get()) save->hp = hud.ActiveHearts();
}

}  // namespace

void Player::GetHP() {
    PlayerHud* hud = Hud();
    if (!hud) return;
    int n = hud->ActiveHearts();
    // The number of hearts shown is also the index of the next one to show: with 3 shown, index 3
    // is the fourth. At the maximum the index steps back to the last heart, which is already on.
    if (n == SaveManager::kMaxHearts) n = SaveManager::kMaxHearts - 1;
    if (size_t(n) < hud->Hearts().size()) engine::SetActive(hud->Hearts()[size_t(n)], true);
    KeepHeartsShown(*hud);
}

void Player::GetFullHP() {
    PlayerHud* hud = Hud();
    if (!hud) return;
    for (const auto& heart : hud->Hearts()) engine::SetActive(heart, true);
    KeepHeartsShown(*hud);
}

void Player::QuitGame() { engine::Application::Quit(); }

namespace {

constexpr float kStageBlend = 0.25f;
// Counted from the start of the area change: the picture is covered from 2 to 2.5 seconds, the
// player is moved at 2.5, and the cover starts to lift at 4 and is gone at 5.
constexpr float kFadeOutAt = 2, kFadeOutSeconds = 0.5f;
constexpr float kFadeInAt = 4, kFadeInSeconds = 1;
constexpr float kTitleGrow = 0.25f, kTitleShownFor = 3;

/// Entry `stage` of one of the scene's per-stage lists, or null (and a log line) when it has none.
template <class T>
const T* StageEntry(const std::vector<T>* list, int stage, std::string_view what) {
    // The result points into the list itself, so it holds only as long as the list is not changed.
    if (list && stage >= 0 && size_t(stage) < list->size()) return &(*list)[size_t(stage)];
    engine::Log::Warning("player", "no " + std::string(what) + " for stage " + std::to_string(stage));
    return nullptr;
}

template <class T>
const std::vector<T>* CamList(const Player& p, std::vector<T> CamRotation::*list) {
    // Which list is read is chosen by the member pointer, so one function serves cameras, times,
    // facings and zoom values.
    return p.camRotation ? &(p.camRotation.Get()->*list) : nullptr;
}

GameObject* StageObject(const std::vector<engine::Handle<GameObject>>* list, int stage, std::string_view what) {
    const engine::Handle<GameObject>* entry = StageEntry(list, stage, what);
    // Null can mean two things: no entry for the stage, which is logged, or an entry whose object
    // is empty, which is not.
    return entry ? entry->Get() : nullptr;
}

GameObject* StageCamAt(const Player& p, int stage) { return StageObject(CamList(p, &CamRotation::cams), stage, "stage camera"); }

GameObject* PositionAt(const Player& p, int stage) {
    return StageObject(p.nextPosition ? &p.nextPosition->positions : nullptr, stage, "firing position");
}

GameObject* GroupAt(const Player& p, int stage) {
    return StageObject(p.enemyParent ? &p.enemyParent->enemies : nullptr, stage, "enemy group");
}

float RunSeconds(const Player& p, int stage) {
    const float* t = StageEntry(CamList(p, &CamRotation::camMoveTime), stage, "run time");
    // A missing time counts as zero seconds, so the player is moved without a visible run.
    return t ? *t : 0;
}

/// The counter, the action icon and the zoom icon go while the player moves on.
void HideFightHud() {
    // The counter is reached through the tally, not through the HUD, so it is hidden even when
    // there is no HUD.
    if (GameManager* tally = GameManager::instance.Get(); tally && tally->remainEnemy)
        tally->remainEnemy->gameObject().SetActive(false);
    if (PlayerHud* hud = Hud()) {
        engine::SetActive(hud->ActionImg(), false);
        engine::SetActive(hud->ZoomIcon(), false);
    }
}

}  // namespace

// Closes the current stage: hints are hidden, the stage's time and head shots are added to the
// totals, and then one of three ways on is taken. With a StageCount of 23, stage 22 shows the end
// screen; a stage whose world asks for a fade goes to BeginAreaChange; the rest run on through
// CheckReached.
void Player::GoToNextPosition() {
    SaveManager* save = Save();
    if (!save) return;
    PlayerHud* hud = Hud();
    if (hud) {
        engine::SetActive(hud->DestroyDesc(), false);
        engine::SetActive(hud->ShootEnemy(), false);
        engine::SetActive(hud->ChangeWeaponDesc(), false);  // a pickup's hint belongs to its stage
    }
    engine::SetActive(shadowDesc, false);
    const int stage = save->stage;
    if (stage == 0) {
        if (hud) engine::SetActive(hud->DodgeABullet(), false);
        // Leaving the first stage marks the dodge step as done, as TouchUp does, for a player who
        // cleared it without that step.
        save->touchUp = true;
    }
    save->FirebaseEvent("stage" + std::to_string(stage) + "_clear");
    // The totals must be added before StartNewStage, which sets the timer to zero and resets the
    // tally.
    save->totalPlayTime = SaveManager::ClampedSum(save->totalPlayTime, save->timer);
    if (const GameManager* tally = GameManager::instance.Get())
        save->totalHeadshot = SaveManager::ClampedSum(save->totalHeadshot, tally->headShotCount);

    // The second test keeps the last stage out of this branch even when its world asks for a fade,
    // as there is nothing after it to move to.
    if (save->WorldOf(stage).fadeToNext && stage + 1 < save->StageCount()) {
        BeginAreaChange();
    } else if (stage == save->StageCount() - 1) {
        touch = false;
        engine::SetActive(shoulderCam, false);
        if (hud) engine::SetActive(hud->ActionImg(), true);
        engine::SetActive(clear, true);
    } else {
        StartRoutine(CheckReached(), "CheckReached");
    }
}

void Player::BeginAreaChange() {
    engine::SetActive(resultObj, true);
    // Shuts input out until NextCity clears it again.
    moving = true;
    if (ani) ani->Idle();
    HideFightHud();
    if (brain) brain->defaultBlend.time = kStageBlend;
    engine::SetActive(shoulderCam, false);
    if (PlayerHud* hud = Hud(); hud && hud->FadeImg()) hud->FadeImg()->gameObject().SetActive(true);

    // Both steps run on real time; the fade out ends in the relocation.
    engine::Tween::DelayedCall(kFadeOutAt, [this] {
        // The first city's groups; the one of the stage being left goes with the relocation (NextCity).
        const SaveManager* save = Save();
        if (enemyParent && save)
            for (int g = 0; g < save->SecondCityFirstStage() - 1; ++g)
                if (GameObject* group = enemyParent->Group(g)) group->SetActive(false);
        PlayerHud* hud = Hud();
        engine::Image* fade = hud ? hud->FadeImg().Get() : nullptr;
        if (!fade) {
            // With no image to fade, the move is made at once, so the game goes on without the
            // cover.
            NextCity();
            return;
        }
        engine::UiTweens::Fade(*fade, 1, kFadeOutSeconds).SetRealTime().OnComplete([self = engine::Handle(this)] {
            if (Player* p = self.Get()) p->NextCity();
        });
    }).SetTarget(this);
    engine::Tween::DelayedCall(kFadeInAt, [] {
        PlayerHud* hud = Hud();
        engine::Image* fade = hud ? hud->FadeImg().Get() : nullptr;
        if (!fade) return;
        engine::UiTweens::Fade(*fade, 0, kFadeInSeconds).OnComplete([image = hud->FadeImg()] {
            // Switched off only when fully clear, so that the fade is seen to its end.
            if (image) image->gameObject().SetActive(false);
        });
    }).SetTarget(this);
}

// Takes the player to the next position in timed steps: 0.25 seconds for the pose, 1 for the
// camera, then the run, then 0.1 before the new stage is set up. With a run of 3 seconds the whole
// takes about 4.35.
engine::Routine Player::CheckReached() {
    moving = true;
    if (ani) ani->Idle();
    HideFightHud();
    // A return to cover still pending from the last shot would otherwise put the player into the
    // idle pose during the run.
    camEnableTween.Kill();
    if (brain) brain->defaultBlend.time = kStageBlend;
    engine::SetActive(shoulderCam, false);
    engine::SetActive(resultObj, true);
    co_await engine::WaitForSeconds{0.25f};

    // Looked up after the wait and not before, as the manager could have gone in the meantime.
    SaveManager* save = Save();
    if (!save) co_return;
    const int cleared = save->stage;
    const auto* covers = hideObjects ? &hideObjects->hiddens : nullptr;
    if (const engine::Handle<HiddenOBJ>* cover = StageEntry(covers, cleared, "cover"); cover && *cover)
        (*cover)->gameObject().SetActive(true);
    if (const float* blend = StageEntry(CamList(*this, &CamRotation::camMoveTime), cleared, "run time"); blend && brain)
        brain->defaultBlend.time = *blend;
    // The cover and the blend time above are read with the stage just cleared, the camera and the
    // run below with the new one, so moving this line changes which entries they use.
    const int next = ++save->stage;
    if (GameObject* cam = StageCamAt(*this, next)) cam->SetActive(true);
    co_await engine::WaitForSeconds{1};

    if (ani) {
        ani->DefendEnd();
        ani->Run();
    }
    const float run = RunSeconds(*this, next);
    if (const GameObject* to = PositionAt(*this, next)) {
        transform().LookAt(to->transform.Position());
        engine::Tween::Move(transform(), to->transform.Position(), run).SetEase(engine::Ease::InSine);
    }
    // The wait is as long as the movement but not tied to it, so both must use the same `run`.
    co_await engine::WaitForSeconds{run};

    if (PlayerHud* hud = Hud()) engine::SetActive(hud->ActionImg(), true);
    if (const glm::vec3* facing = StageEntry(CamList(*this, &CamRotation::rotations), next, "facing"))
        transform().SetEulerAngles(*facing);
    moving = false;
    if (ani) ani->Idle();
    co_await engine::WaitForSeconds{0.1f};

    if (ani) ani->DefendStart();
    StartNewStage();
    if (SaveManager* s = Save()) s->Save();
}

void Player::NextCity() {
    SaveManager* save = Save();
    if (!save) return;
    // This group is switched off before the stage number rises; afterwards the same call would
    // find the next group.
    if (GameObject* group = GroupAt(*this, save->stage)) group->SetActive(false);
    save->stage += 1;
    // The scenery is exchanged only on entering the second city, not at every faded change.
    if (save->stage == save->SecondCityFirstStage()) {
        engine::SetActive(save->meshCombine1, false);
        engine::SetActive(save->meshCombine2, true);
    }
    // The return to cover from the last shot must not disturb the pose at the new position.
    camEnableTween.Kill();
    save->LoadAstarGraph();
    if (PlayerHud* hud = Hud()) engine::SetActive(hud->ActionImg(), true);
    moving = false;
    if (ani) ani->Idle();
    if (const GameObject* at = PositionAt(*this, save->stage)) transform().SetPosition(at->transform.Position());
    if (GameObject* cam = StageCamAt(*this, save->stage)) cam->SetActive(true);
    StartNewStage();
}

// Sets up the stage that the save now names, after a run or a relocation alike. The stage number
// must already have been raised, since all the lists are read with it.
void Player::StartNewStage() {
    SaveManager* save = Save();
    if (!save) return;
    const int stage = save->stage;
    // Comes before SetPlayerPosition, which gives the camera the zoom held in the save.
    if (const int* zoom = StageEntry(CamList(*this, &CamRotation::zoomValue), stage, "zoom value")) save->ChangeZoom(float(*zoom));
    SetPlayerPosition();
    if (GameObject* cam = StageCamAt(*this, stage); cam && aimCam) aimCam->follow = engine::Handle(cam);
    if (brain) brain->defaultBlend.time = kStageBlend;
    GameManager* tally = GameManager::instance.Get();
    // By now GoToNextPosition has added the finished stage's head shots to the total, so the count
    // can go.
    if (tally) tally->ResetTally();
    save->timer = 0;
    PlayerHud* hud = Hud();
    if (hud) engine::SetActive(hud->ZoomIcon(), true);
    save->Save();
    if (tally) tally->RefreshEnemyCount();
    // Hints that belong to one stage; GoToNextPosition hides both when the stage is left.
    if (stage == 1) engine::SetActive(shadowDesc, true);
    if (stage == 3 && hud) engine::SetActive(hud->DestroyDesc(), true);
}

void Player::SetPlayerPosition() {
    SaveManager* save = Save();
    if (!save) return;
    const int stage = save->stage;
    // Behind the result screen the group waits: closing the screen brings it out (ResultText).
    const bool resultShown = resultObj && resultObj->ActiveInHierarchy();
    if (save->completeTutorial && !resultShown)
        if (GameObject* group = GroupAt(*this, stage)) group->SetActive(true);
    PlayerHud* hud = Hud();
    if (engine::Text* title = hud ? hud->StageText().Get() : nullptr) {
        // Stages count from 0 inside and from 1 on screen, so stage 0 reads "Stage 1".
        title->SetText("Stage " + std::to_string(stage + 1));
        // A title still showing from the stage before gives way to this one.
        stageTitleGrow_.Kill();
        stageTitleHide_.Kill();
        stageTitleGrow_ = engine::Tween::ScaleY(title->transform(), 1, kTitleGrow);
        stageTitleHide_ = engine::Tween::DelayedCall(kTitleShownFor, [this, text = hud->StageText()] {
            // Kept in the same member as the growing, so that the next title can stop a shrinking
            // one as well. The title is gone 3.25 seconds after it began to show.
            if (text) stageTitleGrow_ = engine::Tween::ScaleY(text->transform(), 0, kTitleGrow);
        }).SetTarget(this);
    }
    if (ani) ani->AniInit();
    if (const GameObject* at = PositionAt(*this, stage)) transform().SetPosition(at->transform.Position());
    if (const glm::vec3* facing = StageEntry(CamList(*this, &CamRotation::rotations), stage, "facing")) {
        transform().SetEulerAngles(*facing);
        // Update turns the body from these two values, so without them the first touch would swing
        // the view back to the aim of the old position.
        rotX = facing->x;
        rotY = facing->y;
    }
    if (save->WorldOf(stage).fixedAim) {
        // The distance is fixed at -1 for such a world, while the player's own zoom stays
        // untouched in the save and is used again where the aim is free.
        if (aimtransposer) aimtransposer->cameraDistance = -1;
        if (hud) engine::SetActive(hud->ZoomIcon(), false);
    } else {
        if (hud) engine::SetActive(hud->ZoomIcon(), true);
        if (aimtransposer) aimtransposer->cameraDistance = save->zoom;
    }
}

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
        .Add("nextPosition", &Player::nextPosition)
        .Add("enemyParent", &Player::enemyParent)
        .Add("hideObjects", &Player::hideObjects)
        .Add("resultObj", &Player::resultObj)
        .Add("clear", &Player::clear)
        .Add("shadowDesc", &Player::shadowDesc)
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
        .Method("QuitGame", &Player::QuitGame)
        .Method("GoToNextPosition", &Player::GoToNextPosition)
        .Method("NextCity", &Player::NextCity)
        .Method("StartNewStage", &Player::StartNewStage)
        .Method("SetPlayerPosition", &Player::SetPlayerPosition);
}

}  // namespace game
