/*
 * Builds a playable scene object by object, then lets a test drive it frame by frame and inspect
 * it through plain pointers. The constructor first points the data path at a folder, then creates
 * the world, sound, HUD, stages and player, and last the save manager, which takes handles to most
 * of them. StartAt stores a record and begins play from it, Frame and Run move time on, and
 * ClearGroup counts a whole group down. Record and Events read back what reached the store and the
 * log. Stage data lies in parallel lists, so one stage index selects the position, enemies, cover
 * and camera that belong together.
 */
#pragma once
// The game scene's play flow as the scene sets it up, with its own engine: the save manager wired to
// the two maps, the main light, both cities' scenery and crate sets, the title and the tutorial; the
// kill tally with its counter; the HUD with ten hearts, the hints, the fade images, the stage title
// and the weapon bar; the player with its cameras (the blender, the aim camera and one inactive
// camera per stage), the 23 firing positions, enemy groups and cover objects; the result screen, the
// final clear panel, the shadow switch, the sound player and the ads gateway. Components are real; the save store and
// the analytics log live in `folder` (a temporary one of its own when none is given).

#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/ThirdPersonFollow.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Light.h"
#include "engine/services/Analytics.h"
#include "engine/store/EventLog.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/ToggleSwitch.h"
#include "game/combat/WeaponSelect.h"
#include "game/combat/WeaponSelectParent.h"
#include "game/enemies/CharacterAni.h"
#include "game/enemies/EnemyParent.h"
#include "game/enemies/HiddenOBJ.h"
#include "game/enemies/HideObjects.h"
#include "game/player/CamRotation.h"
#include "game/player/Player.h"
#include "game/player/PlayerPosition.h"
#include "game/progression/GameManager.h"
#include "game/progression/SaveManager.h"
#include "game/services/AdWithEMPro.h"
#include "game/services/AudioManager.h"
#include "game/ui/ResultText.h"
#include "game/ui/UIManager.h"
#include "tests/support/FiringPosition.h"
#include "tests/support/GameFixtures.h"
#include "tests/support/TempFolder.h"

#include <glm/vec3.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace test {

// The Make… methods are steps of the constructor, not calls for a test: running one again would
// build a second set of objects and move the pointers to it, while the components wired earlier
// kept their handles to the first.
struct FlowScene {
    /// The game scene's stages (content/stages).
    static constexpr int kStages = int(test::kGameStageWorlds.size());

    static constexpr float kFrame = 1.0f / 64;  // exact in binary: waits end on a frame

    /// The firing position of a stage, its facing, run time and zoom.
    static glm::vec3 PositionOf(int stage) { return {0, 0, 10.0f * float(stage)}; }
    // Position and facing differ for every stage, so a test can tell which stage was applied:
    // stage 4 stands at z = 40 and faces 20 about y, stage 5 at z = 50 and faces 25.
    static glm::vec3 FacingOf(int stage) { return {0, 5.0f * float(stage), 0}; }
    // Repeats 0.5, 0.75 and 1 second. Each is a whole number of kFrame steps (32, 48 and 64), so a
    // run ends on a frame rather than between two.
    static float RunTimeOf(int stage) { return 0.5f + 0.25f * float(stage % 3); }
    // Runs from 2 to 8, inside the zoom slider's range of 1 to 10 and never at its ends. Stages
    // seven apart share a zoom: stages 0 and 7 both give 2.
    static int ZoomOf(int stage) { return 2 + stage % 7; }

    /// A new object under `parent` (a root when null), active or not.
    static engine::GameObject* Object(const std::string& name, bool active, engine::GameObject* parent = nullptr) {
        // The active state is set before the object is returned, so components the caller adds to
        // an inactive object join it while it is already off.
        engine::GameObject* o = engine::GameObject::Create(name, parent);
        o->SetActive(active);
        return o;
    }

    explicit FlowScene(const std::string& folder = {}, int groupSize = 3) {
        using engine::GameObject;
        using engine::Handle;
        // Set before any object is created, so that components built below find the path in place;
        // Record later opens the store under the same path. What is saved in a folder given by the
        // caller can be picked up by a later scene using that folder.
        engine::Application::SetDataPath(folder.empty() ? data.Path() : folder);

        // The world.
        maps = {Object("Map0", true), Object("Map1", false)};
        // The first map, city and crate set are on and the second ones off, which agrees with
        // stage 0 in kGameStageWorlds, where map and city are both 0.
        light = Object("MainLight", true)->AddComponent<engine::Light>();
        city1 = Object("MeshCombine1", true);
        city2 = Object("MeshCombine2", false);
        crates = {Object("Crates0", true), Object("Crates1", false)};
        intro = Object("Intro", true);
        fadeLayer = Object("FadeLayer", true);
        tutorialCanvas = Object("TutorialCanvas", false);
        outline = Object("TutorialCrate", true)->AddComponent<engine::Outline>();
        // Only the component is switched off; the crate that carries it stays active.
        outline->SetEnabled(false);
        ranking = Object("YourRanking", false);

        // Sound: a music player, no effect players (effects are dropped).
        GameObject* audioRoot = Object("AudioManager", false);
        // Active in itself, but its parent is off, so the music player is not active in the
        // hierarchy until the audio root is turned on.
        music = Object("Music", true, audioRoot)->AddComponent<engine::AudioSource>();
        audio = audioRoot->AddComponent<game::AudioManager>([&](game::AudioManager& a) { a.sound = Handle(music); });

        // This order is needed: MakePlayer binds an action to the slider and takes the result
        // screen from MakeHud, and takes the positions, enemy groups and covers from MakeStages.
        // Run earlier, it would reach through a null slider.
        MakeHud();
        MakeStages(groupSize);
        MakePlayer();

        // Created after everything it refers to, since the setup reads through `light` and
        // `player` to get their objects and wraps the other pointers as they stand at that moment.
        save = Object("SaveManager", true)->AddComponent<game::SaveManager>([&](game::SaveManager& m) {
            m.maps = {Handle(maps[0]), Handle(maps[1])};
            // The same table gives kStages its value, so the manager's worlds and the per-stage
            // lists built here have equal length.
            m.stageWorlds = {test::kGameStageWorlds.begin(), test::kGameStageWorlds.end()};
            m.mainlight = Handle(&light->gameObject());
            m.meshCombine1 = Handle(city1);
            m.meshCombine2 = Handle(city2);
            m.explodables = {Handle(crates[0]), Handle(crates[1])};
            m.canvas = Handle(canvasRoot);
            m.player = Handle(&player->gameObject());
            m.audiomanager = Handle(audioRoot);
            m.tutorialCanvas = Handle(tutorialCanvas);
            m.tutorialOutline = Handle(outline);
            m.intro = Handle(intro);
            m.fadecanvas = Handle(fadeLayer);
            m.yourRanking = Handle(ranking);
            m.weaponSelectParent = Handle(bar);
            m.toggle = Handle(shadowSwitch);
            m.bullets = {6, 30, 120, 250, 6};
        });
        // The shadow switch's actions, as the scene binds them.
        shadowSwitch->onTurnOn.AddListener([s = Handle(save)] {
            // The action holds a handle and tests it, so flipping the switch after the save
            // manager is gone does nothing.
            if (s) s->ShodowOn();
        });
        shadowSwitch->onTurnOff.AddListener([s = Handle(save)] {
            if (s) s->ShodowOff();
        });
        // Needs the counter text that MakeHud creates.
        tally = Object("GameManager", true)->AddComponent<game::GameManager>([&](game::GameManager& g) { g.remainEnemy = Handle(counter); });
        ads = Object("Ads", true)->AddComponent<game::AdWithEMPro>();
        // One step lets the active objects take their first frame before the test acts. The HUD,
        // player and audio root were built inactive and wait for the start of play.
        Frame();
    }

    void MakeHud() {
        using engine::GameObject;
        using engine::Handle;
        // The HUD manager's object is the HUD root, shown by the start of play.
        canvasRoot = GameObject::Create("Canvas");
        canvasRoot->AddComponent<engine::Canvas>();
        // Turned off before the HUD manager and the children are added, so their fields are filled
        // while the HUD is inactive.
        canvasRoot->SetActive(false);
        GameObject* root = canvasRoot;
        // Makes objects directly under the HUD root and returns handles, which the manager's
        // fields can take as they are.
        auto child = [root](const std::string& name, bool active) { return Handle(Object(name, active, root)); };
        counter = child("RemainEnemy", true)->AddComponent<engine::Text>();
        GameObject* barObject = GameObject::Create("WeaponBar", root);
        bar = barObject->AddComponent<game::WeaponSelectParent>();
        for (int w = 0; w < game::Player::kWeaponCount; ++w) {
            engine::Text* label = GameObject::Create("Count" + std::to_string(w), barObject)->AddComponent<engine::Text>();
            // Added in weapon order, so the index in the bar's list equals the button's weapon
            // type.
            bar->weaponSelects.emplace_back(GameObject::Create("Weapon" + std::to_string(w), barObject)->AddComponent<game::WeaponSelect>(
                [&](game::WeaponSelect& s) {
                    s.weaponType = game::WeaponSelect::WeaponType(w);
                    s.textMesh = Handle(label);
                }));
        }
        ui = root->AddComponent<game::UIManager>([&](game::UIManager& u) {
            u.weaponSelectParent = Handle(bar);
            u.bulletText = Handle(child("BulletText", true)->AddComponent<engine::Text>());
            // All hearts start off, in index order; none counts as shown until play turns some on.
            for (int i = 0; i < game::SaveManager::kMaxHearts; ++i) u.hearts.push_back(child("Heart" + std::to_string(i), false));
            u.healAd = child("HealAd", false);
            u.actionImg = child("ActionIcon", true);
            u.zoomIcon = child("ZoomIcon", true);
            u.destroyDesc = child("DestroyDesc", false);
            u.shootenemy = child("ShootEnemy", false);
            u.dodgeABullet = child("DodgeABullet", false);
            u.changeWeaponDesc = child("ChangeWeaponDesc", false);
            u.good = child("Good", false);
            // Starts both inactive and fully transparent, so activating the object alone shows
            // nothing until its alpha is raised.
            u.fadeImg = Handle(child("FadeImg", false)->AddComponent<engine::Image>([](engine::Image& i) { i.color.a = 0; }));
            u.fadeCanvas = Handle(child("StartFade", true)->AddComponent<engine::Image>());
            u.stageText = Handle(child("StageText", true)->AddComponent<engine::Text>());
            // A y scale of 0 flattens the stage title: it is active, yet invisible until it is
            // scaled up.
            u.stageText->transform().SetLocalScale({1, 0, 1});
            // Kept in the member as well, because MakePlayer later binds the zoom action to this
            // same slider.
            slider = child("ZoomSlider", true)->AddComponent<engine::Slider>();
            slider->minValue = 1;
            slider->maxValue = 10;
            u.slider = Handle(slider);
        });
        shadowSwitch = Object("ShadowSwitch", true, root)->AddComponent<engine::ToggleSwitch>();
        MakeResultScreen(*root);
    }

    void MakeResultScreen(engine::GameObject& hudRoot) {
        using engine::GameObject;
        using engine::Handle;
        // The screen starts off, and so do its texts, rows and continue text, each on its own.
        // Turning the screen on therefore does not reveal them; each has to be activated
        // separately. The continue button is not turned off here, so it follows the screen.
        resultObj = Object("Result", false, &hudRoot);
        auto text = [&](const std::string& name) { return Handle(Object(name, false, resultObj)->AddComponent<engine::Text>()); };
        result = resultObj->AddComponent<game::ResultText>([&](game::ResultText& r) {
            r.areaText = text("AreaText");
            r.clearText = text("ClearText");
            r.clearTime = text("ClearTime");
            r.headShotCount = text("HeadShotCount");
            r.hpbonusText = text("HpBonusText");
            for (int i = 0; i < 5; ++i) {
                r.objs.emplace_back(Object("Row" + std::to_string(i), false, resultObj)->AddComponent<engine::RectTransform>());
            }
            r.button = Handle(GameObject::Create("Continue", resultObj)->AddComponent<engine::Button>());
            r.continueText = Handle(Object("ContinueText", false, resultObj));
        });
    }

    void MakeStages(int groupSize) {
        using engine::GameObject;
        using engine::Handle;
        GameObject* positionsObject = GameObject::Create("Positions");
        positions = positionsObject->AddComponent<game::PlayerPosition>();
        GameObject* groupsObject = GameObject::Create("Enemies");
        groups = groupsObject->AddComponent<game::EnemyParent>();
        // Makes the covers for all stages in one call, while positions and groups are added one
        // stage at a time below; index `s` has to mean the same stage in all three.
        covers = firing::Covers(*GameObject::Create("Covers"), kStages, firing::CoverKind::Marker);
        for (int s = 0; s < kStages; ++s) {
            GameObject* at = GameObject::Create("Position" + std::to_string(s), positionsObject);
            at->transform.SetPosition(PositionOf(s));
            positions->positions.emplace_back(at);
            firing::Group(*groups, groupsObject, s, groupSize, false);
        }
    }

    void MakePlayer() {
        using engine::GameObject;
        using engine::Handle;
        camera = MakeMainCamera();
        // Never null here, as MakeMainCamera puts the blender on the same object as the camera.
        brain = camera->GetComponent<engine::CameraBrain>();
        rotation = GameObject::Create("CamRotation")->AddComponent<game::CamRotation>();
        // Fills four lists side by side, one entry each per turn. A stage added to one but not the
        // others would shift the later stages' camera, facing, run time or zoom against each
        // other.
        for (int s = 0; s < kStages; ++s) {
            GameObject* cam = Object("StageCam" + std::to_string(s), false);
            cam->AddComponent<engine::VirtualCamera>();
            rotation->cams.emplace_back(cam);
            rotation->rotations.push_back(FacingOf(s));
            rotation->camMoveTime.push_back(RunTimeOf(s));
            rotation->zoomValue.push_back(ZoomOf(s));
        }
        const firing::AimCamera aim = firing::ShoulderCamera();
        shoulderCam = aim.object;
        aimCam = aim.camera;
        aimBody = aim.body;
        clearPanel = Object("ClearPanel", false);
        shadowDesc = Object("ShadowDesc", false);

        GameObject* o = Object("Player", false);  // the start of play shows it
        o->AddComponent<game::CharacterAni>();
        player = o->AddComponent<game::Player>([&](game::Player& p) {
            p.mainCam = Handle(camera);
            p.aimCam = Handle(aimCam);
            p.shoulderCam = Handle(shoulderCam);
            p.camRotation = Handle(rotation);
            p.nextPosition = Handle(positions);
            p.enemyParent = Handle(groups);
            p.hideObjects = Handle(covers);
            p.resultObj = Handle(resultObj);
            p.clear = Handle(clearPanel);
            p.shadowDesc = Handle(shadowDesc);
        });
        // The zoom slider's change action, as the scene binds it.
        slider->onValueChanged.AddListener([p = Handle(player), s = Handle(slider)](const engine::Value&) {
            // Passes the slider itself and ignores the event's value; the handle to the player is
            // tested first, so a change after the player is gone has no effect.
            if (p) p->ZoomAimCam(s);
        });
    }

    /// Play from a record at `stage` whose tutorial is complete, as the title's start button does.
    void StartAt(int stage, int timer = 0) {
        // The fields are saved before the start button is pressed, so the store and the manager
        // agree on stage and tutorial when play begins. The timer is set after both calls: it is
        // not part of that save, and it replaces whatever the start left there before the first
        // frame runs.
        save->stage = stage;
        save->completeTutorial = true;
        save->Save();
        save->ClickStartButton();
        save->timer = timer;
        Frame();
    }

    void Frame(float seconds = kFrame) { engine.Step(seconds); }
    /// Runs `seconds` of real time in frames of kFrame.
    void Run(float seconds) {
        // Rounds to the nearest whole frame: 0.5 s gives 32 frames, and 0.1 s is 6.4 frames, so 6
        // run. Anything shorter than half a frame runs none.
        for (int i = 0, n = int(seconds / kFrame + 0.5f); i < n; ++i) Frame();
    }
    /// Every enemy of the current group is counted down.
    void ClearGroup() {
        // Read once before the loop, so the number of kills stays fixed even if counting them
        // changes the group size. This goes through the tally only and does not touch the enemy
        // objects.
        const int n = game::GameManager::GroupSize();
        for (int i = 0; i < n; ++i) tally->KillEnemy();
    }

    /// What the save store's file holds now, read through a store of its own.
    struct Stored {
        // A number the load does not fill stays -1, which sets it apart from a stored 0. The flags
        // have no such mark: false can mean stored as false or not filled.
        int stage = -1, hp = -1, totalPlayTime = -1, totalHeadshot = -1, playTimerecord = -1, headshotRecord = -1;
        bool touchUp = false, completeTutorial = false, shaodwOn = false;
        static void Fields(engine::FieldTable<Stored>& t) {
            t.Add("stage", &Stored::stage).Add("hp", &Stored::hp).Add("totalPlayTime", &Stored::totalPlayTime)
                .Add("totalHeadshot", &Stored::totalHeadshot).Add("playTimerecord", &Stored::playTimerecord)
                .Add("headshotRecord", &Stored::headshotRecord).Add("touchUp", &Stored::touchUp)
                .Add("completeTutorial", &Stored::completeTutorial).Add("shaodwOn", &Stored::shaodwOn);
        }
    };
    static Stored Record() {
        // Must list the same names as Fields, letter for letter, including `shaodwOn`; an entry
        // added to one has to be added to the other.
        static constexpr std::array<std::string_view, 9> kEntries = {"stage", "hp", "totalPlayTime", "totalHeadshot", "playTimerecord",
                                                                     "headshotRecord", "touchUp", "completeTutorial", "shaodwOn"};
        // Uses the data path in force at the time of the call, so once a newer scene has changed
        // the path, this reads that scene's file.
        engine::SaveStore store(engine::Application::DataPath() + "/save.db");
        Stored stored;
        const engine::SaveStore::LoadResult found = store.Load("data", stored, kEntries);
        // A failed load marks the test as failed but does not stop it; the caller still receives
        // the struct, with defaults wherever nothing was read.
        EXPECT_TRUE(found) << found.Message();
        return stored;
    }

    int64_t Events(std::string_view name) { return engine.GetSystem<engine::Analytics>().LocalLog().Count(name); }
    // Like the two accessors below, this does not check its index: `stage` has to be from 0 to
    // kStages - 1, and the object must still exist.
    engine::GameObject& Group(int stage) const { return *groups->enemies[size_t(stage)]; }
    engine::GameObject& Cover(int stage) const { return covers->hiddens[size_t(stage)]->gameObject(); }
    engine::GameObject& StageCam(int stage) const { return *rotation->cams[size_t(stage)]; }
    int ActiveHearts() const { return ui->ActiveHearts(); }

    // Declared before the engine, so it is created first and destroyed last: the folder is still
    // there while the engine shuts down.
    TempFolder data{"fl_flow"};
    engine::Engine engine;
    // The pointers from here on do not own what they point to; they are filled by the constructor
    // and must not be used once the engine above is gone.
    std::vector<engine::GameObject*> maps, crates;
    engine::Light* light = nullptr;
    engine::GameObject *city1 = nullptr, *city2 = nullptr, *intro = nullptr, *fadeLayer = nullptr, *tutorialCanvas = nullptr,
                       *ranking = nullptr, *canvasRoot = nullptr, *resultObj = nullptr, *shoulderCam = nullptr,
                       *clearPanel = nullptr, *shadowDesc = nullptr;
    engine::Outline* outline = nullptr;
    engine::AudioSource* music = nullptr;
    game::AudioManager* audio = nullptr;
    game::UIManager* ui = nullptr;
    engine::Slider* slider = nullptr;
    engine::ToggleSwitch* shadowSwitch = nullptr;
    engine::Text* counter = nullptr;
    game::WeaponSelectParent* bar = nullptr;
    game::ResultText* result = nullptr;
    game::PlayerPosition* positions = nullptr;
    game::EnemyParent* groups = nullptr;
    game::HideObjects* covers = nullptr;
    engine::Camera* camera = nullptr;
    engine::CameraBrain* brain = nullptr;
    game::CamRotation* rotation = nullptr;
    engine::VirtualCamera* aimCam = nullptr;
    engine::ThirdPersonFollow* aimBody = nullptr;
    game::Player* player = nullptr;
    game::SaveManager* save = nullptr;
    game::GameManager* tally = nullptr;
    game::AdWithEMPro* ads = nullptr;
};

}  // namespace test
