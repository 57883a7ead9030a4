// The state dump's view of the game's shared state: the save record, the player and the HUD, read
// through their singletons. The components sit on inactive objects: only their fields are read.

#include "app/runner/HeadlessRunner.h"
#include "app/runner/StateDump.h"
#include "engine/core/Engine.h"
#include "engine/json/JsonValue.h"
#include "engine/ui/Text.h"
#include "game/combat/WeaponSelect.h"
#include "game/combat/WeaponSelectParent.h"
#include "game/player/Player.h"
#include "game/progression/GameManager.h"
#include "game/progression/SaveManager.h"
#include "game/ui/ResultText.h"
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::Handle;
using engine::Value;

// An indent of -1 writes the value on one line without spaces, so a whole entry can be compared
// with a literal such as "[3,10,0,48,2]".
std::string Compact(const Value& v) { return engine::ToJsonText(v, -1); }

// The tests fill components by hand, point the static singleton handles at them and compare what
// the dump reads back.
class GameDump : public ::testing::Test {
protected:
    GameDump() { app::RegisterRunnerTypes(); }
    // The singleton handles are static and outlast a test, so they are cleared here; otherwise the
    // test that expects null entries could meet another test's objects. This body runs before the
    // engine member is destroyed.
    ~GameDump() override {
        game::SaveManager::instance.Reset();
        game::Player::instance.Reset();
        game::UIManager::instance.Reset();
        game::GameManager::instance.Reset();
    }

    // The object is made inactive before the component is added, so the component is at no point
    // attached to an active object.
    template <class T>
    static T* Dormant(const char* name) {
        GameObject* o = GameObject::Create(name);
        o->SetActive(false);
        return o->AddComponent<T>();
    }
    static engine::Text* TextObject(const char* name, const char* text) {
        GameObject* o = GameObject::Create(name);
        o->SetActive(false);
        auto* t = o->AddComponent<engine::Text>();
        t->text = text;
        return t;
    }

    // Each call builds a new StateDump and takes one snapshot, so it shows the singletons as they
    // are at that moment. The snapshot is returned by value because the dump ends with this
    // function.
    Value Globals() {
        app::StateDump dump;
        std::string error;
        EXPECT_TRUE(dump.Read(engine::ParseJson(R"({"globals": ["saveRecord", "player", "hud", "stage", "result"]})").ValueOr(Value()), error)) << error;
        dump.Snapshot("now");
        return dump.Result().Find("snapshots")->AsArray()[0];
    }

    // As a member it is ready before the constructor's body runs and still alive during the
    // destructor's body.
    engine::Engine engine;
};

TEST_F(GameDump, TheSaveRecordPlayerAndHudReadAsTheGameHoldsThem) {
    auto* save = Dormant<game::SaveManager>("SaveManager");
    save->bullets = {3, 10, 0, 48, 2};
    save->stage = 7;
    save->hp = 4;
    save->promotionCode = true;
    save->nickName = "Ace";
    save->id = "0A1B2";
    game::SaveManager::instance = Handle(save);

    auto* player = Dormant<game::Player>("Player");
    player->weapon = game::Player::Weapon::Uzi;
    player->combo = 4;
    player->isAlive = false;
    game::Player::instance = Handle(player);

    auto* ui = Dormant<game::UIManager>("HUD");
    // Ten hearts are listed but only numbers 0 to 2 are active, so the expected count of 3 shows
    // that active hearts are counted, not the length of the list.
    for (int i = 0; i < 10; ++i) {
        GameObject* heart = GameObject::Create("Heart" + std::to_string(i));
        heart->SetActive(i < 3);
        ui->hearts.emplace_back(heart);
    }
    ui->bulletText = Handle(TextObject("Bullets", "50 / 120"));
    ui->stageText = Handle(TextObject("Stage", "STAGE 8"));
    auto* bar = Dormant<game::WeaponSelectParent>("WeaponBar");
    // An empty text must come back as "" and not as null, which is kept for the missing button
    // added after the loop.
    for (const char* rounds : {"", "10", "0"}) {
        auto* button = Dormant<game::WeaponSelect>("Button");
        button->textMesh = Handle(TextObject("Count", rounds));
        bar->weaponSelects.emplace_back(button);
    }
    bar->weaponSelects.emplace_back();  // a gap in the bar reads null
    ui->weaponSelectParent = Handle(bar);
    game::UIManager::instance = Handle(ui);

    const Value snap = Globals();
    const Value& record = *snap.Find("saveRecord");
    // The size check rules out extra entries and the loop rules out missing or null ones; together
    // they hold the dump to the game's own list of record entries.
    ASSERT_EQ(record.AsObject().size(), game::SaveManager::kRecordEntries.size());
    for (std::string_view name : game::SaveManager::kRecordEntries)
        EXPECT_FALSE(record.Find(name) == nullptr || record.Find(name)->IsNull()) << name;
    EXPECT_EQ(Compact(*record.Find("bullets")), "[3,10,0,48,2]");
    EXPECT_EQ(record.Find("stage")->AsNumber(), 7);
    EXPECT_EQ(record.Find("hp")->AsNumber(), 4);
    EXPECT_EQ(record.Find("promotionCode")->AsBool(), true);
    EXPECT_EQ(record.Find("nickName")->AsString(), "Ace");
    EXPECT_EQ(record.Find("id")->AsString(), "0A1B2");
    // The weapon is dumped as the number behind the enum value, here 3 for Uzi, not as its name.
    EXPECT_EQ(Compact(*snap.Find("player")), R"({"weapon":3,"combo":4,"isAlive":false})");
    EXPECT_EQ(Compact(*snap.Find("hud")),
              R"({"activeHearts":3,"bulletText":"50 / 120","stageText":"STAGE 8","weaponTexts":["","10","0",null]})");
}

TEST_F(GameDump, WithoutTheSingletonsTheEntriesReadNull) {
    const Value snap = Globals();
    // The entries are still present in the snapshot; it is their value that is null.
    for (const char* entry : {"saveRecord", "player", "hud", "stage", "result"}) EXPECT_TRUE(snap.Find(entry)->IsNull()) << entry;
    // A UIManager with nothing filled in gives an object, not null: the heart count is 0, the
    // unset texts are null and the weapon list is empty.
    auto* ui = Dormant<game::UIManager>("HUD");
    game::UIManager::instance = Handle(ui);
    EXPECT_EQ(Compact(*Globals().Find("hud")),
              R"({"activeHearts":0,"bulletText":null,"stageText":null,"weaponTexts":[]})");
}

// The result screen is found in the scene, shown or not; each singleton fills its own half.
TEST_F(GameDump, TheStageTallyAndTheResultScreenReadAsTheGameHoldsThem) {
    // With only the SaveManager in place, the stage, timer and totals are known, while the two
    // counts that come from the GameManager stay null.
    auto* save = Dormant<game::SaveManager>("SaveManager");
    save->stage = 3;
    save->timer = 47;
    save->totalPlayTime = 312;
    save->totalHeadshot = 9;
    game::SaveManager::instance = Handle(save);
    EXPECT_EQ(Compact(*Globals().Find("stage")),
              R"({"stage":3,"killCount":null,"headShotCount":null,"timer":47,"totalPlayTime":312,"totalHeadshot":9})");
    EXPECT_TRUE(Globals().Find("result")->IsNull());

    // The GameManager alone is enough for a result entry, but it supplies just the remaining
    // enemies; the fields of the screen itself read null.
    auto* tally = Dormant<game::GameManager>("GameManager");
    tally->killCount = 2;
    tally->headShotCount = 1;
    tally->remainEnemy = Handle(TextObject("Remain", "ENEMY  1 / 3"));
    game::GameManager::instance = Handle(tally);
    EXPECT_EQ(Compact(*Globals().Find("result")),
              R"({"shown":null,"areaText":null,"clearTime":null,"headShotCount":null,"hpbonusText":null,"remainEnemy":"ENEMY  1 / 3"})");

    // No singleton handle is set for this component, so the dump has to find it in the scene
    // although its object is inactive. That is also why "shown" now reads false and no longer
    // null.
    auto* screen = Dormant<game::ResultText>("Result");
    screen->areaText = Handle(TextObject("Area", "AREA 4"));
    screen->clearTime = Handle(TextObject("Time", "0:47"));
    screen->headShotCount = Handle(TextObject("Heads", "1"));
    const Value snap = Globals();
    EXPECT_EQ(Compact(*snap.Find("stage")),
              R"({"stage":3,"killCount":2,"headShotCount":1,"timer":47,"totalPlayTime":312,"totalHeadshot":9})");
    // The bonus text was not assigned above, so it stays null beside the fields that were.
    EXPECT_EQ(Compact(*snap.Find("result")),
              R"({"shown":false,"areaText":"AREA 4","clearTime":"0:47","headShotCount":"1","hpbonusText":null,"remainEnemy":"ENEMY  1 / 3"})");
}

}  // namespace
