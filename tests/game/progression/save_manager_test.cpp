/*
 * Runs a save manager against a real SQLite file in a temporary folder and checks what it stores,
 * what it restores and what the scene shows afterwards. The usual path builds a scene, changes the
 * manager's fields, saves, builds another scene on the same folder, loads and compares. RecordOf
 * reads the expected record straight from the component's fields, so it can be held against the
 * store's answer or against a manager after Load. Each scene owns its engine, so between two
 * scenes only the folder's files carry over. Log lines are counted, because several rules concern
 * how often a problem is told.
 */
#include "game/progression/SaveManager.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Light.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/ToggleSwitch.h"
#include "tests/support/GameFixtures.h"
#include "tests/support/HudScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Value;
using game::SaveManager;

namespace {

/// One run of the game scene: its own engine with the save store in `folder`, and a manager wired to
/// the two cities' scenery, the own-rank display and the shadow switch as the scene sets them.
struct GameScene {
    // The data path and device language go in before the manager is added, since the component
    // reads the language as it is created. The second city and the ranking start hidden, so a test
    // that finds them shown knows that Load did it.
    explicit GameScene(const std::string& folder, engine::Application::Language device = engine::Application::Language::English) {
        engine::Application::SetDataPath(folder);
        engine::Application::SetSystemLanguage(device);
        auto* city1 = GameObject::Create("MeshCombine1");
        auto* city2 = GameObject::Create("MeshCombine2");
        city2->SetActive(false);
        auto* ranking = GameObject::Create("YourRanking");
        ranking->SetActive(false);
        shadowSwitch = GameObject::Create("ShadowToggle")->AddComponent<engine::ToggleSwitch>();
        // The listener keeps the address of this scene, so a GameScene has to stay where it was
        // built. It records each change of the switch in order, which lets a test tell no flip
        // from two flips that cancel out.
        shadowSwitch->onValueChanged.AddListener([this](const Value& on) { switchChanges.push_back(on.AsBool()); });
        // The callback captures the constructor's locals by reference, so it can be used only
        // while the constructor is running.
        manager = GameObject::Create("SaveManager")->AddComponent<SaveManager>([&](SaveManager& m) {
            m.meshCombine1 = engine::Handle(city1);
            m.meshCombine2 = engine::Handle(city2);
            m.yourRanking = engine::Handle(ranking);
            m.toggle = engine::Handle(shadowSwitch);
            // ExpectFirstRunValues compares against these same five counts, so the two places must
            // change together.
            m.bullets = {6, 30, 120, 250, 6};  // the special weapons' counts set on the scene component
            m.stageWorlds = {test::kGameStageWorlds.begin(), test::kGameStageWorlds.end()};
        });
    }
    engine::SaveStore& Store() { return engine.GetSystem<engine::SaveStore>(); }
    // Looks through the manager's own handles, so it also covers their wiring. A number other than
    // 1 means the second city.
    bool CityActive(int city) const {
        return (city == 1 ? manager->meshCombine1 : manager->meshCombine2)->ActiveSelf();
    }

    // Declared first, so it exists before the constructor body creates objects and is torn down
    // after the other members.
    engine::Engine engine;
    SaveManager* manager = nullptr;
    engine::ToggleSwitch* shadowSwitch = nullptr;
    std::vector<bool> switchChanges;
};

// Keeps the order in which the record lists its entries, so a comparison checks order as well as
// names. A value that is not an object, such as a missing record, gives an empty list.
std::vector<std::string> EntryNames(const Value& record) {
    std::vector<std::string> names;
    if (record.IsObject())
        for (const auto& [name, v] : record.AsObject()) names.push_back(name);
    return names;
}

/// Every record entry of `m`, as the store writes them.
Value RecordOf(const SaveManager& m) {
    // Goes through the registered field descriptions rather than through Save, which makes the
    // result an independent expectation.
    const auto& fields = engine::FieldsOf<SaveManager>();
    Value record = Value::MakeObject();
    // The field lookup is used unchecked, so each name in kRecordEntries has to belong to a
    // registered field of SaveManager.
    for (std::string_view name : SaveManager::kRecordEntries) record.Set(name, fields.FindField(name)->type.Write(fields.FindField(name)->Address(&m)));
    return record;
}

/// A progressed player's values, none of them a first-run value.
void Progress(SaveManager& m) {
    // The values must also lie inside the ranges Load accepts, or a round trip would put some of
    // them back. For instance the first count may be at most 6, and here it is 2.
    m.bullets = {2, 7, 48, 3, 1};
    m.zoom = -5.5f;
    m.stage = 12;
    m.hp = 2;
    m.totalPlayTime = 733;
    m.totalHeadshot = 41;
    m.playTimerecord = 1500;
    m.headshotRecord = 90;
    m.complete = true;
    m.promotionCode = true;
    m.touchUp = true;
    m.showEnemyTargetIcon = true;
    // Off is the opposite of the switch's starting state, so loading this record has to flip the
    // switch once.
    m.shaodwOn = false;
    m.firstGet = true;
    // Has the same shape as a generated id, five lower-case hexadecimal digits, so it passes for a
    // real one while staying recognisable in the checks.
    m.id = "0a1b2";
    // Non-ASCII letters and double quotes make the round trip cover text encoding and quoting too.
    m.nickName = "저격수 \"one\"";
    m.completeTutorial = true;
}

// Counts databases, not files: SQLite's -wal and -shm companions may be moved along with a
// database and would otherwise raise the number. Directory order is unspecified, so callers use
// only the size or emptiness of the result.
std::vector<std::string> FilesSetAside(const std::string& folder) {
    std::vector<std::string> aside;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (std::string n = e.path().filename().string();
            n.starts_with("save.db.unreadable-") && !n.ends_with("-wal") && !n.ends_with("-shm"))
            aside.push_back(n);
    return aside;
}

// Leaves out the play time and headshot records, complete, promotionCode, nickName and zoom,
// because a first run keeps whatever the component had in them. It expects a scene whose switch
// has not been flipped since it was built.
void ExpectFirstRunValues(const GameScene& scene) {
    const SaveManager& m = *scene.manager;
    EXPECT_EQ(m.stage, 0);
    EXPECT_EQ(m.bullets, (std::array<int, 5>{6, 30, 120, 250, 6}));
    EXPECT_EQ(m.hp, 5);
    EXPECT_EQ(m.totalPlayTime, 0);
    EXPECT_EQ(m.totalHeadshot, 0);
    EXPECT_TRUE(m.shaodwOn);
    EXPECT_FALSE(m.touchUp || m.showEnemyTargetIcon || m.firstGet || m.completeTutorial);
    // The id is random, so only its form is checked: exactly five characters, each 0 to 9 or a to
    // f.
    EXPECT_TRUE(m.id.size() == 5 && std::all_of(m.id.begin(), m.id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
        << m.id;
    EXPECT_TRUE(scene.CityActive(1));
    EXPECT_FALSE(scene.CityActive(2));
    // The switch starts on and first-run shadows are on, so there is nothing to flip.
    EXPECT_TRUE(scene.switchChanges.empty());
}

}  // namespace

TEST(SaveManager, CreationFixesTheScreenAndFrameRateAndReadsTheDeviceLanguage) {
    using Device = engine::Application::Language;
    struct Case {
        Device device;
        SaveManager::Language language;
    };
    // A device language without an entry of its own falls back to English, while systemLanguage
    // still keeps the device's raw number.
    const Case cases[] = {
        {Device::Korean, SaveManager::Language::Korea},
        {Device::Japanese, SaveManager::Language::Japan},
        {Device::English, SaveManager::Language::English},
        {Device::Other, SaveManager::Language::English},
    };
    test::TempFolder dir("fl_save");
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.device));
        engine::Engine engine;
        // Starts from a size, a full-screen state and a frame rate that all differ from the
        // expected ones, so the checks below pass only if creating the manager changes them.
        engine::Screen::SetResolution(800, 600, true);
        engine::Application::SetTargetFrameRate(30);
        engine::Application::SetSystemLanguage(c.device);
        auto* m = GameObject::Create("SaveManager")->AddComponent<SaveManager>();
        EXPECT_EQ(m->language, c.language);
        EXPECT_EQ(m->systemLanguage, int(c.device));
        EXPECT_EQ(engine::Screen::Width(), 1280);
        EXPECT_EQ(engine::Screen::Height(), 720);
        EXPECT_FALSE(engine::Screen::FullScreen());
        EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
    }
}

TEST(SaveManager, ASecondCopyDestroysItsOwnObjectAndOnlyTheInstanceClearsItself) {
    test::TempFolder dir("fl_save");
    engine::Engine engine;
    engine::Application::SetSystemLanguage(engine::Application::Language::Korean);
    auto* first = GameObject::Create("SaveManager")->AddComponent<SaveManager>();
    ASSERT_EQ(SaveManager::instance.Get(), first);
    GameObject* copyObject = GameObject::Create("SaveManager (copy)");
    auto* copy = copyObject->AddComponent<SaveManager>();
    EXPECT_EQ(copy->language, SaveManager::Language::Korea) << "the copy still reads the language";
    // A handle can be asked whether its object still exists; the raw pointer could not be used
    // after the step.
    engine::Handle<GameObject> copyHandle(copyObject);
    // Destruction takes effect with the engine's step, which is why the copy's language could
    // still be read just above.
    engine.Step(1.0f / 60);
    EXPECT_FALSE(copyHandle) << "the copy's object is destroyed";
    EXPECT_EQ(SaveManager::instance.Get(), first);

    // Here the holder itself goes, and the shared instance must then read as empty instead of
    // pointing at a destroyed component.
    engine::Object::Destroy(&first->gameObject());
    engine.Step(1.0f / 60);
    EXPECT_FALSE(SaveManager::instance);
}

TEST(SaveManager, AFirstRunSetsTheFirstRunValuesAndWritesNothingUntilTheFirstSave) {
    test::TempFolder dir("fl_save");
    GameScene scene(dir.Path());
    SaveManager& m = *scene.manager;
    // Left over in the component: the first run resets only its own entries.
    m.stage = 7;
    m.hp = 2;
    m.bullets[0] = 1;
    m.totalPlayTime = 50;
    m.totalHeadshot = 3;
    m.touchUp = m.showEnemyTargetIcon = m.firstGet = m.completeTutorial = true;
    m.shaodwOn = false;
    // From here on come the entries a first run must leave alone; each gets a value that would
    // reveal a reset.
    m.playTimerecord = 40;
    m.headshotRecord = 4;
    m.complete = true;
    m.promotionCode = true;
    m.nickName = "kept";
    m.zoom = -3;

    m.Load();
    ExpectFirstRunValues(scene);
    EXPECT_EQ(m.playTimerecord, 40);
    EXPECT_EQ(m.headshotRecord, 4);
    EXPECT_TRUE(m.complete);
    EXPECT_TRUE(m.promotionCode);
    EXPECT_EQ(m.nickName, "kept");
    EXPECT_EQ(m.zoom, -3);
    EXPECT_FALSE(m.yourRanking->ActiveSelf()) << "no stored record to rank";
    // Load creates the values in memory only. The new id reaches the file with the Save below.
    EXPECT_FALSE(scene.Store().HasKey("data"));

    m.Save();
    const Value record = scene.Store().LoadValue("data");
    EXPECT_EQ(record, RecordOf(m));
    EXPECT_EQ(*record.Find("id"), Value(m.id));
}

TEST(SaveManager, ASavedRecordHoldsTheSeventeenEntriesInOrderAndLoadsBackIntoANewScene) {
    test::TempFolder dir("fl_save");
    // Declared outside the block so that the record outlives the first scene, whose engine is gone
    // before the second one opens the file.
    Value written;
    {
        GameScene scene(dir.Path());
        Progress(*scene.manager);
        // The timer is not part of the record. It is 17 when saved and 3 before loading, and it
        // must still be 3 afterwards.
        scene.manager->timer = 17;
        scene.manager->Save();
        written = scene.Store().LoadValue("data");
        EXPECT_EQ(EntryNames(written), std::vector<std::string>(SaveManager::kRecordEntries.begin(), SaveManager::kRecordEntries.end()));
        EXPECT_EQ(written, RecordOf(*scene.manager));
        // A later save replaces the record.
        scene.manager->stage = 13;
        scene.manager->Save();
        EXPECT_EQ(*scene.Store().LoadValue("data").Find("stage"), Value(13));
        // Puts stage 12 back in the file, so that the stored record equals the earlier copy again
        // when the new scene loads it.
        scene.manager->stage = 12;
        scene.manager->Save();
    }
    GameScene scene(dir.Path());
    SaveManager& m = *scene.manager;
    m.timer = 3;
    m.Load();
    EXPECT_EQ(RecordOf(m), written);
    EXPECT_EQ(m.id, "0a1b2") << "a stored id is never replaced";
    EXPECT_EQ(m.timer, 3) << "only the record's entries change";
    EXPECT_FALSE(scene.CityActive(1)) << "stage 12 is in the second city";
    EXPECT_TRUE(scene.CityActive(2));
    EXPECT_TRUE(m.yourRanking->ActiveSelf());
    EXPECT_EQ(scene.switchChanges, std::vector<bool>{false}) << "shadows stored off flip the switch once";
}

TEST(SaveManager, AStoredRecordShowsTheCityOfItsStageAndFlipsTheShadowSwitchOnlyWhenShadowsAreOff) {
    struct Case {
        int stage;
        bool shadows;
        bool secondCity;
        std::vector<bool> switchChanges;
    };
    // Stages 8 and 9 sit on either side of the change of city, and 0 and 22 are the ends of the
    // accepted range. Each city is tried with shadows on and off, so neither result can hide
    // behind the other.
    const Case cases[] = {
        {0, true, false, {}},
        {8, false, false, {false}},
        {9, true, true, {}},
        {22, false, true, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        test::TempFolder dir("fl_save");
        GameScene scene(dir.Path());
        Progress(*scene.manager);
        scene.manager->stage = c.stage;
        scene.manager->shaodwOn = c.shadows;
        scene.manager->Save();
        // Stage 4 is in none of the cases, so the expected stage can only come from the stored
        // record.
        scene.manager->stage = 4;
        scene.manager->Load();
        EXPECT_EQ(scene.manager->stage, c.stage);
        EXPECT_EQ(scene.CityActive(1), !c.secondCity);
        EXPECT_EQ(scene.CityActive(2), c.secondCity);
        EXPECT_EQ(scene.switchChanges, c.switchChanges);
        // With shadows on this holds without any change having been heard, because the switch
        // starts on.
        EXPECT_EQ(scene.shadowSwitch->IsOn(), c.shadows);
    }
}

// A damaged save file is set aside by the store, and the game starts from the first-run values
// rather than from part of a player's record.
TEST(SaveManager, ADamagedSaveFileIsSetAsideAndPlayStartsFromTheFirstRunValues) {
    // Replaces the whole file with plain text, so it can no longer be opened as a database.
    const auto notADatabase = [](const std::string& path) { test::TempFolder::WriteAll(path, "no save file at all\n"); };
    // Leaves the file a valid database but cuts one value short: '[6, 1' has no closing bracket
    // and cannot be read as an array. A single bad row must count as damage to the whole record,
    // with the player's other entries not used.
    const auto rowTheStoreNeverWrites = [](const std::string& path) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE fields SET kind = 'array', value = '[6, 1' WHERE key = 'data' AND name = 'bullets'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // One changed row proves that the damage was really done. With a different table layout or
        // entry name the update could match nothing and the test would check an intact file.
        EXPECT_EQ(sqlite3_changes(db), 1);
        sqlite3_close(db);
    };
    struct Case {
        const char* name;
        // A plain function pointer is enough because neither lambda captures anything.
        void (*damage)(const std::string&);
    };
    const Case cases[] = {{"not a database", notADatabase}, {"a row the store never writes", rowTheStoreNeverWrites}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder dir("fl_save");
        {
            // The block ends before the damage is done, so the scene's engine no longer has the
            // file in use.
            GameScene scene(dir.Path());
            Progress(*scene.manager);
            scene.manager->Save();
        }
        c.damage(dir.File("save.db"));
        GameScene scene(dir.Path());
        test::LogCapture log;
        scene.manager->Load();
        ExpectFirstRunValues(scene);
        // Matching the stored id would mean that part of the damaged record had been used.
        EXPECT_NE(scene.manager->id, "0a1b2");
        EXPECT_EQ(log.Count({"store", "moved it aside", "first-run values"}), 1);
        EXPECT_EQ(FilesSetAside(dir.Path()).size(), 1u);

        scene.manager->Save();
        EXPECT_EQ(scene.Store().LoadValue("data"), RecordOf(*scene.manager)) << "the next save starts a sound file";
    }
}

// An entry of the wrong type, or out of the range the game plays in, keeps the component's value
// with a log line; every other entry loads.
TEST(SaveManager, AnEntryOfTheWrongTypeOrOutOfRangeKeepsTheComponentsValue) {
    struct Case {
        const char* entry;
        Value stored;
        const char* logged;
    };
    // The first five have the wrong form: text or a fraction for a whole number, a number for a
    // boolean, three counts instead of five, a number for text. The rest break a range: stage runs
    // from 0 to 22, hp from 1 to 10, the first count from 0 to 6, zoom must be finite, and counts
    // and totals may not be negative.
    const Case cases[] = {
        {"hp", "five", "skipped"},
        {"stage", 2.5, "skipped"},
        {"shaodwOn", 0, "skipped"},
        {"bullets", Value::Array{6, 1, 2}, "skipped"},
        {"id", 12345, "skipped"},
        {"stage", 23, "out of range"},
        {"stage", -1, "out of range"},
        {"hp", 0, "out of range"},
        {"hp", 11, "out of range"},
        {"bullets", Value::Array{7, 7, 48, 3, 1}, "out of range"},
        {"bullets", Value::Array{2, 7, -48, 3, 1}, "out of range"},
        {"zoom", std::numeric_limits<double>::infinity(), "out of range"},
        {"zoom", std::nan(""), "out of range"},
        {"totalPlayTime", -1, "out of range"},
        {"headshotRecord", -90, "out of range"},
    };
    test::TempFolder dir("fl_save");
    Value progressed;
    {
        GameScene scene(dir.Path());
        Progress(*scene.manager);
        progressed = RecordOf(*scene.manager);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + c.logged);
        Value record = progressed;
        record.Set(c.entry, c.stored);
        // The temporary store is destroyed at the end of this statement, before the next scene
        // opens the same file.
        ASSERT_TRUE(engine::SaveStore(dir.File("save.db")).SaveValue("data", record));

        GameScene next(dir.Path());  // a fresh component: its own values are the scene's
        // Taken before Load, because this is the value a rejected entry has to keep.
        const Value fresh = RecordOf(*next.manager);
        test::LogCapture log;
        next.manager->Load();
        EXPECT_EQ(log.Count({c.entry, c.logged}), 1);
        // Expects the stored record everywhere except in the one bad entry, which shows that a bad
        // entry does not stop the others from loading.
        Value expected = progressed;
        expected.Set(c.entry, *fresh.Find(c.entry));
        if (std::string_view(c.entry) == "bullets") {  // only the bad round count is put back
            Value::Array rounds = c.stored.AsArray();
            // Works the repair out count by count. {7, 7, 48, 3, 1} becomes {6, 7, 48, 3, 1}, and
            // {2, 7, -48, 3, 1} becomes {2, 7, 120, 3, 1}, with 6 and 120 taken from the scene's
            // own counts.
            for (size_t i = 0; i < rounds.size(); ++i)
                if (rounds[i].AsNumber() < 0 || (i == 0 && rounds[i].AsNumber() > 6)) rounds[i] = fresh.Find("bullets")->AsArray()[i];
            // The three-count array is rejected as a whole, so the component's five counts set
            // above stay the expectation.
            if (rounds.size() == 5) expected.Set("bullets", rounds);
        }
        EXPECT_EQ(RecordOf(*next.manager), expected);
    }
}

TEST(SaveManager, TheSameSeedGivesTheSameIdAndAnotherSeedAnother) {
    test::TempFolder dir("fl_save");
    const auto firstRunId = [&](uint64_t seed) {
        // Nothing is saved in this folder, so each call finds no record and is a first run again.
        GameScene scene(dir.Path());
        // Seeded after the scene is built, so random numbers drawn during construction cannot
        // shift the ones the id is made from.
        engine::Random::Seed(seed);
        scene.manager->Load();
        return scene.manager->id;
    };
    const std::string a = firstRunId(7);
    EXPECT_EQ(firstRunId(7), a);
    EXPECT_NE(firstRunId(8), a);
}

namespace {

/// The game scene with its HUD, weapon bar, player and main light; the shadow switch's on and off
/// actions are bound to the manager's shadow operations, as in the scene.
struct PlayScene : GameScene {
    // The base is built first, so the engine is already there when the HUD creates its objects.
    explicit PlayScene(const std::string& folder) : GameScene(folder), hud(folder) {
        manager->weaponSelectParent = engine::Handle(hud.bar);
        light = GameObject::Create("MainLight")->AddComponent<engine::Light>();
        manager->mainlight = engine::Handle(&light->gameObject());
        // These two listeners carry a flip of the switch on to the light, so the light's state can
        // be checked after Load.
        shadowSwitch->onTurnOn.AddListener([this] { manager->ShodowOn(); });
        shadowSwitch->onTurnOff.AddListener([this] { manager->ShodowOff(); });
        test::HudScene::Run(1.0f / 60);
    }
    const std::string& Label(int weapon) { return hud.Label(weapon); }

    test::HudScene hud;
    engine::Light* light = nullptr;
};

}  // namespace

TEST(SaveManager, AStoredRecordShowsItsHeartsTheHealButtonUnderThreeItsStagesZoomAndEveryWeaponsCount) {
    struct Case {
        int hp;
        int stage;
        bool shadows;
        size_t zoomValues;
        float zoom;  // 0: the stage has no zoom value, the slider stays
    };
    // hp 2 and 3 lie on either side of the heal button's limit. The last case has only 3 zoom
    // values, so stage 12 has none and its zoom must be left alone.
    const Case cases[] = {
        {2, 12, false, 23, 4},
        {3, 5, true, 23, 6},
        {10, 22, true, 23, 5},
        {1, 12, true, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        test::TempFolder dir("fl_save");
        PlayScene scene(dir.Path());
        SaveManager& m = *scene.manager;
        Progress(m);
        m.bullets = {3, 0, 48, 7, 1};
        m.hp = c.hp;
        m.stage = c.stage;
        m.shaodwOn = c.shadows;
        m.Save();
        // Changed after saving, so the labels below can show 48, 7 and 1 only if Load brought the
        // counts back.
        m.bullets = {6, 0, 0, 0, 0};
        scene.hud.camRotation->zoomValue.resize(c.zoomValues);
        // Starts the button in the opposite of its expected state, so Load has to change it in
        // each case.
        scene.hud.ui->healAd->SetActive(c.hp >= 3);
        scene.hud.sliderValues.clear();
        // A positive distance cannot come from a zoom value, since those are applied with their
        // sign reversed: zoom 4 gives -4.
        scene.hud.aimBody->cameraDistance = 2;

        test::LogCapture log;
        m.Load();
        test::HudScene::Run(0.3f);
        EXPECT_EQ(scene.hud.ActiveHearts(), c.hp);
        for (int i = 0; i < c.hp; ++i) EXPECT_TRUE(scene.hud.ui->hearts[size_t(i)]->ActiveSelf()) << i;
        EXPECT_EQ(scene.hud.ui->healAd->ActiveSelf(), c.hp < 3);
        if (c.zoom > 0) {
            EXPECT_EQ(scene.hud.sliderValues, std::vector<float>{c.zoom}) << "the slider's listeners hear the zoom";
            EXPECT_EQ(scene.hud.aimBody->cameraDistance, -c.zoom);
        } else {
            EXPECT_TRUE(scene.hud.sliderValues.empty());
            EXPECT_EQ(scene.hud.aimBody->cameraDistance, 2);
            EXPECT_EQ(log.Count({"save", "zoom", "stage 12"}), 1);
        }
        EXPECT_EQ(scene.Label(1), "x 0");
        EXPECT_EQ(scene.Label(2), "x 48");
        EXPECT_EQ(scene.Label(3), "x 7");
        EXPECT_EQ(scene.Label(4), "x 1");
        // Weapon 1 has no rounds left and shows its badge; weapon 2 has 48 and does not.
        EXPECT_TRUE(scene.hud.Badge(1).ActiveSelf());
        EXPECT_FALSE(scene.hud.Badge(2).ActiveSelf());
        // The weapons share this one text, so it ends up with the last refreshed count, 1 from the
        // fifth place.
        EXPECT_EQ(scene.hud.ui->bulletText->text, "1") << "the bazooka's button is refreshed last";
        EXPECT_EQ(scene.light->shadows, c.shadows ? engine::Light::Shadows::Hard : engine::Light::Shadows::None);
        EXPECT_EQ(m.shaodwOn, c.shadows);
    }
}

TEST(SaveManager, AFirstRunZoomsToEightAndRefreshesOnlyTheHandGunsButtonLeavingTheHeartsAsTheyAre) {
    test::TempFolder dir("fl_save");
    PlayScene scene(dir.Path());
    SaveManager& m = *scene.manager;
    // Seven hearts differ from the first-run hp of 5, so a refresh of the hearts would be noticed.
    for (size_t i = 0; i < 10; ++i) scene.hud.ui->hearts[i]->SetActive(i < 7);
    scene.hud.ui->healAd->SetActive(true);
    // Marker texts tell a button that was refreshed from one that was skipped.
    scene.hud.ui->bulletText->SetText("?");
    scene.hud.Button(2).textMesh->SetText("untouched");
    scene.hud.sliderValues.clear();

    m.Load();
    test::HudScene::Run(0.3f);
    EXPECT_EQ(scene.hud.sliderValues, std::vector<float>{8});
    EXPECT_EQ(scene.hud.aimBody->cameraDistance, -8);
    EXPECT_EQ(scene.hud.ui->bulletText->text, "6");
    EXPECT_EQ(scene.Label(2), "untouched");
    EXPECT_EQ(scene.hud.ActiveHearts(), 7);
    EXPECT_TRUE(scene.hud.ui->healAd->ActiveSelf());
    EXPECT_EQ(scene.light->shadows, engine::Light::Shadows::Hard);
}

// A store another program holds locked cannot be read: play starts from the first-run values, and
// the record it holds is not replaced by them once the lock is gone. A store found without a record
// takes the next save.
TEST(SaveManager, ARecordThatCouldNotBeReadAtTheStartIsNotReplacedByTheFirstRunValues) {
    test::TempFolder dir("fl_save");
    Value progressed;
    {
        GameScene scene(dir.Path());
        Progress(*scene.manager);
        scene.manager->Save();
        progressed = scene.Store().LoadValue("data");
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.File("save.db").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once rather than at the first write, and holds
    // it until the rollback. Nothing is written under it, so the record stays as it was.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    GameScene scene(dir.Path());
    SaveManager& m = *scene.manager;
    {
        test::LogCapture log;
        m.Load();
        EXPECT_EQ(log.Count({"save", "cannot read", "first-run values"}), 1);
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ExpectFirstRunValues(scene);
    // A locked file is not a damaged one, so it must stay in its place.
    EXPECT_TRUE(FilesSetAside(dir.Path()).empty());

    {
        test::LogCapture log;
        // The lock is already gone, so the store could take these saves; it is the manager that
        // holds them back, and it says so once for both.
        m.Save();
        m.Save();
        EXPECT_EQ(log.Count({"save", "not saving"}), 1);
    }
    // Reads through a separate store, so the answer comes from the file and not from anything the
    // manager's store holds.
    EXPECT_EQ(engine::SaveStore(dir.File("save.db")).LoadValue("data"), progressed);

    // With the record removed there is nothing left to protect, and the same manager must start
    // saving again without another Load.
    ASSERT_TRUE(engine::SaveStore(dir.File("save.db")).Remove("data"));
    m.Save();
    EXPECT_EQ(engine::SaveStore(dir.File("save.db")).LoadValue("data"), RecordOf(m));
}

// A save the store refuses (another writer holds the file) is told once under "save", beside the
// store's own line for each failure, until a save goes through again; the record stays whole.
TEST(SaveManager, ASaveTheStoreRefusesIsToldOnceUntilASaveGoesThroughAgain) {
    test::TempFolder dir("fl_save");
    GameScene scene(dir.Path());
    SaveManager& m = *scene.manager;
    Progress(m);
    m.Save();
    const Value saved = scene.Store().LoadValue("data");
    // Without a waiting time a locked file is refused at once, so the repeated saves do not each
    // wait for the lock.
    scene.Store().SetBusyTimeout(0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.File("save.db").c_str(), &other), SQLITE_OK);
    // Makes the given number of saves under a foreign lock and returns how often the manager
    // complained, while checking that the store logged each failure. The lock is released before
    // returning, so the caller can read the record. It uses EXPECT only, as ASSERT needs a
    // function that returns nothing.
    auto refused = [&](int saves) {
        test::LogCapture log;
        EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        for (int i = 0; i < saves; ++i) m.Save();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        EXPECT_EQ(log.Count({"store", "starting a save failed", "locked"}), saves);
        return log.Count({"save", "progress is not being kept", "the next save tries again"});
    };
    // Makes the unsaved state differ from the stored one, so a save that slipped through would
    // show.
    m.stage = 13;
    // Three refused saves give three lines from the store but one from the manager.
    EXPECT_EQ(refused(3), 1);
    EXPECT_EQ(scene.Store().LoadValue("data"), saved) << "the previous record is kept";
    {
        test::LogCapture log;
        // This save goes through without a word, and it also makes the manager ready to report the
        // next failure.
        m.Save();
        EXPECT_EQ(log.Count({"save"}), 0);
    }
    EXPECT_EQ(scene.Store().LoadValue("data"), RecordOf(m));
    EXPECT_EQ(refused(1), 1) << "a failure after a save that went through is news again";
    sqlite3_close(other);
}
