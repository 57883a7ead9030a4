/*
 * Tells the engine what the game adds: one function fills the layer, sound, mesh and sprite
 * registries, adds two frame systems with the phase each runs in, and then pairs component classes
 * with the string names used to look them up. The asset steps and the systems come first, the
 * component types after them. A static flag makes the whole sequence run once per process. A new
 * component needs its header included above and a line in the list below for this function to
 * register it.
 */
#include "game/GameTypes.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/mesh/MeshFilter.h"  // field tables need the types their handles point to
#include "engine/mesh/MeshRenderer.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/art/ArtMeshes.h"
#include "game/art/ArtPiece.h"
#include "game/art/ArtSprites.h"
#include "game/art/CharacterModel.h"
#include "game/art/CityLook.h"
#include "game/art/PoseCycle.h"
#include "game/combat/AdWeapon.h"
#include "game/combat/BazookaExplosion.h"
#include "game/combat/RotateXYZ.h"
#include "game/combat/BreakableSurface.h"
#include "game/combat/FinishBullet.h"
#include "game/combat/GetMagazine.h"
#include "game/combat/MagazineMove.h"
#include "game/combat/MeshFader.h"
#include "game/combat/ObjectPooler.h"
#include "game/combat/TargetCheck.h"
#include "game/combat/Trajectory3D.h"
#include "game/combat/Util.h"
#include "game/combat/WeaponSelect.h"
#include "game/combat/WeaponSelectParent.h"
#include "game/enemies/CharacterAni.h"
#include "game/enemies/Boss.h"
#include "game/enemies/BossDamageCheck.h"
#include "game/enemies/CommonEnemy.h"
#include "game/enemies/DamageCheck.h"
#include "game/enemies/HitZones.h"
#include "game/enemies/EnemyAttackCanvas.h"
#include "game/enemies/EnemyBullet.h"
#include "game/enemies/EnemyMove.h"
#include "game/enemies/EnemyParent.h"
#include "game/enemies/HiddenOBJ.h"
#include "game/enemies/HideObjects.h"
#include "game/enemies/HideObjectsWhenEnable.h"
#include "game/enemies/MeleeEnemy.h"
#include "game/enemies/StartAni.h"
#include "game/GameLayers.h"
#include "game/player/CamRotation.h"
#include "game/player/Player.h"
#include "game/player/PlayerPosition.h"
#include "game/progression/CompleteTutorial.h"
#include "game/progression/DDOL.h"
#include "game/progression/GameManager.h"
#include "game/progression/Intro.h"
#include "game/progression/LoadingScene.h"
#include "game/progression/SaveManager.h"
#include "game/services/AdWithEMPro.h"
#include "game/services/AudioManager.h"
#include "game/services/GameSounds.h"
#include "game/services/GetRankingRealTimeFirebase.h"
#include "game/services/YourRanking.h"
#include "game/ui/ClearPanel.h"
#include "game/ui/DieScreen.h"
#include "game/ui/CarouselView.h"
#include "game/ui/ComboMeesage.h"
#include "game/ui/DisableTimer.h"
#include "game/ui/DelayedEnable.h"
#include "game/ui/DelayedEvent.h"
#include "game/ui/DisableEvent.h"
#include "game/ui/FPSDisplay.h"
#include "game/ui/GameSettings.h"
#include "game/ui/PauseGame.h"
#include "game/ui/LinkToObjectPosition.h"
#include "game/ui/MultiLanguage.h"
#include "game/ui/SetPhysicsLayersMatrix.h"
#include "game/ui/ShadowDistance.h"
#include "game/ui/Hint.h"
#include "game/ui/FlickeringImage.h"
#include "game/ui/FlickeringTextMeshPro.h"
#include "game/ui/ResultText.h"
#include "game/ui/ShowTitle.h"
#include "game/ui/TargetIconTutoDisable.h"
#include "game/ui/TextSizeAnimation.h"
#include "game/ui/Tutorial.h"
#include "game/ui/UIManager.h"

namespace game {

using engine::TypeRegistry;

// Runs straight through with no result to check. The components are grouped roughly by area of the
// game, with a few exceptions noted below, so look for a type by its name rather than by its
// header's folder.
void RegisterGameTypes() {
    // A local static keeps its value between calls, so all callers share this one flag. It is a
    // plain bool with no lock around the test and the set, so keep the calls on one thread.
    static bool registered = false;
    if (registered) return;
    // Set before the work, not after it: if one of the steps below led back here, the nested call
    // would return at once instead of adding the systems and types a second time.
    registered = true;
    // These four take no arguments and fill tables outside this function; RegisterArtMeshes, for
    // one, hands the mesh library a name and a maker function for each mesh.
    RegisterGameLayers();
    RegisterGameSounds();
    RegisterArtMeshes();
    RegisterArtSprites();
    // After the engine's systems: figures take the pose the animators have just computed.
    engine::Engine::AddSystem<CharacterPoseSystem>({engine::FramePhase::Animation});
    // After the cameras: the crosshair shows what the view drawn with it has in its centre.
    engine::Engine::AddSystem<AimMarkSystem>({engine::FramePhase::EndOfFrame});

    // The string, not the C++ class name, is the key that scene files use. A class can be renamed
    // while its string stays; changing a string cuts off the scene files that still use the old
    // one.
    TypeRegistry::Register<ArtPiece>("ArtPiece");
    TypeRegistry::Register<CharacterModel>("CharacterModel");
    TypeRegistry::Register<PoseCycle>("PoseCycle");

    TypeRegistry::Register<BreakableSurface>("BreakableSurface");
    TypeRegistry::Register<MeshFader>("MeshFader");
    TypeRegistry::Register<ObjectPooler>("ObjectPooler");
    // The one key that differs from its class name: Util lives in the nested namespace Qiro, and
    // the key writes a dot where C++ writes two colons.
    TypeRegistry::Register<Qiro::Util>("Qiro.Util");
    TypeRegistry::Register<WeaponSelect>("WeaponSelect");
    TypeRegistry::Register<WeaponSelectParent>("WeaponSelectParent");
    TypeRegistry::Register<AdWeapon>("AdWeapon");
    TypeRegistry::Register<FinishBullet>("FinishBullet");
    TypeRegistry::Register<TargetCheck>("TargetCheck");
    TypeRegistry::Register<GetMagazine>("GetMagazine");
    TypeRegistry::Register<MagazineMove>("MagazineMove");
    TypeRegistry::Register<Trajectory3D>("Trajectory3D");
    TypeRegistry::Register<BazookaExplosion>("BazookaExplosion");
    TypeRegistry::Register<RotateXYZ>("RotateXYZ");

    TypeRegistry::Register<CharacterAni>("CharacterAni");
    TypeRegistry::Register<StartAni>("StartAni");
    TypeRegistry::Register<CommonEnemy>("CommonEnemy");
    TypeRegistry::Register<MeleeEnemy>("MeleeEnemy");
    TypeRegistry::Register<Boss>("Boss");
    TypeRegistry::Register<HitZones>("HitZones");
    TypeRegistry::Register<EnemyBullet>("EnemyBullet");
    TypeRegistry::Register<EnemyAttackCanvas>("EnemyAttackCanvas");
    TypeRegistry::Register<EnemyParent>("EnemyParent");
    TypeRegistry::Register<EnemyMove>("EnemyMove");
    TypeRegistry::Register<HiddenOBJ>("HiddenOBJ");
    TypeRegistry::Register<HideObjects>("HideObjects");
    TypeRegistry::Register<HideObjectsWhenEnable>("HideObjectsWhenEnable");

    TypeRegistry::Register<Player>("Player");
    TypeRegistry::Register<CamRotation>("CamRotation");
    // This type and the next have their headers under game/enemies, though they are listed with
    // the player's.
    TypeRegistry::Register<DamageCheck>("DamageCheck");
    TypeRegistry::Register<BossDamageCheck>("BossDamageCheck");
    TypeRegistry::Register<PlayerPosition>("PlayerPosition");

    TypeRegistry::Register<SaveManager>("SaveManager");
    TypeRegistry::Register<GameManager>("GameManager");
    TypeRegistry::Register<Intro>("Intro");
    TypeRegistry::Register<LoadingScene>("LoadingScene");
    TypeRegistry::Register<DDOL>("DDOL");

    TypeRegistry::Register<AudioManager>("AudioManager");
    TypeRegistry::Register<AdWithEMPro>("AdWithEMPro");

    TypeRegistry::Register<CarouselView>("CarouselView");
    TypeRegistry::Register<UIManager>("UIManager");
    TypeRegistry::Register<ResultText>("ResultText");
    // Keys are matched as text, so a scene file has to spell this one just as it stands here.
    TypeRegistry::Register<ComboMeesage>("ComboMeesage");
    TypeRegistry::Register<FlickeringImage>("FlickeringImage");
    TypeRegistry::Register<FlickeringTextMeshPro>("FlickeringTextMeshPro");
    TypeRegistry::Register<TextSizeAnimation>("TextSizeAnimation");
    TypeRegistry::Register<ShowTitle>("ShowTitle");
    TypeRegistry::Register<DisableTimer>("DisableTimer");
    TypeRegistry::Register<Hint>("Hint");
    TypeRegistry::Register<Tutorial>("Tutorial");
    // Its header is in game/progression; it is listed here beside Tutorial.
    TypeRegistry::Register<CompleteTutorial>("CompleteTutorial");
    TypeRegistry::Register<TargetIconTutoDisable>("TargetIconTutoDisable");
    TypeRegistry::Register<MultiLanguage>("MultiLanguage");
    TypeRegistry::Register<DelayedEnable>("DelayedEnable");
    TypeRegistry::Register<DelayedEvent>("DelayedEvent");
    TypeRegistry::Register<DisableEvent>("DisableEvent");
    TypeRegistry::Register<LinkToObjectPosition>("LinkToObjectPosition");
    TypeRegistry::Register<SetPhysicsLayersMatrix>("SetPhysicsLayersMatrix");
    TypeRegistry::Register<ShadowDistance>("ShadowDistance");
    TypeRegistry::Register<FPSDisplay>("FPSDisplay");
    // This type and YourRanking come from game/services, unlike their neighbours.
    TypeRegistry::Register<GetRankingRealTimeFirebase>("GetRankingRealTimeFirebase");
    TypeRegistry::Register<YourRanking>("YourRanking");
    TypeRegistry::Register<ClearPanel>("ClearPanel");
    TypeRegistry::Register<DieScreen>("DieScreen");
    // This one comes from game/art.
    TypeRegistry::Register<CityLook>("CityLook");
    TypeRegistry::Register<GameSettings>("GameSettings");
    TypeRegistry::Register<PauseGame>("PauseGame");
}

}  // namespace game
