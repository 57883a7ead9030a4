// Supply crates and the bazooka blast in a small scene written as text: the save state, the player
// with its main camera and bazooka muzzle, the HUD root, the pool (a dust puff, both blasts, the
// five pickup icons and the shell) and crates ten metres ahead, each with its health bar (display
// -> frame -> fill). Components, physics and the pool are the real ones.

#include "engine/camera/Camera.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "game/combat/GetMagazine.h"
#include "game/combat/ObjectPooler.h"
#include "game/enemies/CommonEnemy.h"
#include "game/player/Player.h"
#include "game/progression/CompleteTutorial.h"
#include "game/progression/SaveManager.h"
#include "game/services/AudioManager.h"
#include "game/ui/UIManager.h"
#include "tests/support/GameFixtures.h"
#include "tests/support/JsonText.h"
#include "tests/support/TempFolder.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Handle;
using game::GetMagazine;
using Kind = GetMagazine::Weapon;
using Weapon = game::Player::Weapon;
using Effect = game::AudioManager::EffectClips;

constexpr float kFrame = 1.0f / 64;  // exact in binary
const glm::vec3 kCamera(0, 1.5f, 0);
// SceneJson makes one template per tag here, named after the tag with a capital first letter. The
// pool list there spells the same five tags out again, so a new icon has to be added in both
// places.
const char* const kIconTags[] = {"getShotgun", "getM4", "getUzi", "getBazooka", "getHP"};

// One crate under "/Crates". The name becomes part of the path that Object, Bar and Fill look up,
// so two crates in a scene need different names. kind goes into the text as the number of its enum
// value, and tutorial both sets the flag and adds the CompleteTutorial component.
struct Crate {
    std::string name;
    glm::vec3 position{0, 0, 10};
    float hp = 100;
    Kind kind = Kind::None;
    bool tutorial = false;
};

/// Another object in the crates' row, as JSON.
struct Extra {
    // A whole JSON object, braces included; it becomes a child of "/Crates", so Object finds it by
    // name just as it finds a crate.
    std::string json;
};

std::string Vec(const glm::vec3& v) {
    std::string out = "[";
    for (int i = 0; i < 3; ++i) out.append(i ? ", " : "").append(std::to_string(v[i]));
    return out.append("]");
}

// The box is 0.54 high and centred at 0.27, so it stands on the crate's origin and spans heights 0
// to 0.54; tests that shoot aim at 0.27, its middle. The bar starts switched off, so a test that
// sees it active knows that a hit turned it on.
std::string CrateJson(const Crate& c) {
    // An absolute path, right only because SceneJson puts the crates under a root object called
    // "Crates" and the children below are nested in this order.
    const std::string bar = "/Crates/" + c.name + "/Bar/Frame/Fill";
    return R"({"name": ")" + c.name + R"(", "tag": "Explodable", "position": )" + Vec(c.position) + R"(,
      "components": [
        {"type": "MeshFilter", "primitive": "Cube"}, {"type": "MeshRenderer"},
        {"type": "BoxCollider", "size": [0.8, 0.54, 0.56], "center": [0, 0.27, 0]},
        {"type": "GetMagazine", "hp": )" + std::to_string(c.hp) + R"(, "weapon": )" + std::to_string(int(c.kind)) +
           R"(, "completeTutorial": )" + (c.tutorial ? "true" : "false") + R"(, "hpBar": ")" + bar + R"("})" +
           (c.tutorial ? R"(, {"type": "CompleteTutorial"})" : "") + R"(],
      "children": [{"name": "Bar", "active": false, "position": [0, 0.9, 0], "scale": [0.01, 0.01, 0.01],
        "components": [{"type": "Canvas", "renderMode": 1}, {"type": "RectTransform", "size": [80, 14]}],
        "children": [{"name": "Frame", "components": [{"type": "RectTransform", "size": [80, 14]}, {"type": "Image"}],
          "children": [{"name": "Fill", "components": [{"type": "RectTransform", "size": [76, 10]}, {"type": "Image", "imageType": 1}]}]}]}]})";
}

std::string SceneJson(const std::vector<Crate>& crates, const std::vector<Extra>& extras) {
    std::string row;
    // Crates and extras share one list. A separator goes in only when the row already holds
    // something, so either list may be empty and two empty ones give a plain [].
    for (const Crate& c : crates) row += (row.empty() ? "" : ",\n") + CrateJson(c);
    for (const Extra& e : extras) row += (row.empty() ? "" : ",\n") + e.json;
    std::string pools;
    // Each tag gets a pool whose template is referred to by the capitalised name, for example
    // "getM4" to "#GetM4". The templates at the end of the scene text must carry exactly these
    // names.
    for (const char* tag : {"dust", "bazookaExplosion", "playerExplosion", "getShotgun", "getM4", "getUzi", "getBazooka", "getHP", "bazookaBullet"}) {
        std::string name = tag;
        name[0] = char(std::toupper(name[0]));
        pools += std::string(pools.empty() ? "" : ", ") + R"({"tag": ")" + tag + R"(", "objectTemplate": "#)" + name + R"("})";
    }
    std::string hearts, heartObjects;
    // The UIManager list and the HUD's children are built in one loop so that path and object
    // agree: "/HUD/Heart0" to "/HUD/Heart9". ActiveHearts is expected to start at these ten.
    for (int i = 0; i < 10; ++i) {
        hearts += std::string(i ? ", " : "") + "\"/HUD/Heart" + std::to_string(i) + "\"";
        heartObjects += std::string(i ? ", " : "") + R"({"name": "Heart)" + std::to_string(i) + R"("})";
    }
    std::string icons;
    for (const char* tag : kIconTags) {
        std::string name = tag;
        name[0] = char(std::toupper(name[0]));
        icons += R"(, {"name": ")" + name + R"(", "components": [{"type": "RectTransform", "size": [88, 88]}, {"type": "Image"}]})";
    }
    // Both blasts are trigger spheres of radius 2.5, which fixes the distances in the tests: a
    // crate 1.5 m from the blast is touched and one 8 m away is not. They switch off after 0.5 s,
    // while the icon templates have no timer, so a released icon can still be counted after a
    // longer run.
    return R"({"objects": [
      {"name": "SaveManager", "components": [{"type": "SaveManager", "bullets": [6, 10, 24, 50, 6]}]},
      {"name": "Util", "components": [{"type": "Qiro.Util"}]},
      {"name": "Main Camera", "tag": "MainCamera", "position": )" + Vec(kCamera) + R"(, "components": [{"type": "Camera"}]},
      {"name": "Player", "layer": 8, "components": [
         {"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 1], "center": [0, 1, 0]},
         {"type": "Player", "mainCam": "/Main Camera", "bazookaPosition": "/Player/Muzzle"}],
       "children": [{"name": "Muzzle", "position": [0.3, 1.4, 0.5]}]},
      {"name": "HUD", "components": [{"type": "Canvas"}, {"type": "UIManager", "hearts": [)" + hearts + R"(]}],
       "children": [)" + heartObjects + R"(]},
      {"name": "ObjectPooler", "components": [{"type": "ObjectPooler", "pools": [)" + pools + R"(]}]},
      {"name": "Crates", "children": [)" + row + R"(]}],
     "templates": [
      {"name": "Dust", "components": [{"type": "Billboard"}, {"type": "DisableTimer", "delay": 0.6}]},
      {"name": "BazookaExplosion", "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 2.5},
                                                  {"type": "BazookaExplosion"}, {"type": "DisableTimer", "delay": 0.5}]},
      {"name": "PlayerExplosion", "tag": "PlayerExplosion",
       "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 2.5}, {"type": "DisableTimer", "delay": 0.5}]},
      {"name": "BazookaBullet", "components": [{"type": "Trajectory3D"}]})" + icons + "]}";
}

struct CrateScene {
    explicit CrateScene(const std::vector<Crate>& crates, const std::vector<Extra>& extras = {}) {
        engine::Application::SetDataPath(data.Path());
        const engine::Status loaded = test::LoadSceneText(engine.ActiveScene(), SceneJson(crates, extras));
        EXPECT_TRUE(loaded) << loaded.Message();
        audio = test::MakeTestAudio();
        player = GameObject::Find("/Player")->GetComponent<game::Player>();
        camera = GameObject::Find("/Main Camera")->GetComponent<engine::Camera>();
        pool = game::ObjectPooler::instance.Get();
        save = game::SaveManager::instance.Get();
        hud = &GameObject::Find("/HUD")->GetComponent<game::UIManager>()->gameObject();
        Frame();  // first-frame steps
    }

    // The path is searched on each call. Inactive objects must be found too: Bar is read while it
    // is still off, and the reactivation test fetches its crate again after switching it off.
    GameObject* Object(const std::string& crate) const { return GameObject::Find("/Crates/" + crate); }
    GetMagazine& Magazine(const std::string& crate) const { return *Object(crate)->GetComponent<GetMagazine>(); }
    engine::Image& Fill(const std::string& crate) const { return *GameObject::Find("/Crates/" + crate + "/Bar/Frame/Fill")->GetComponent<engine::Image>(); }
    GameObject& Bar(const std::string& crate) const { return *GameObject::Find("/Crates/" + crate + "/Bar"); }
    // Damage takes no argument and depends on the player's current weapon, so the weapon has to be
    // set first. Calling it directly leaves aiming out of the test.
    void Hit(const std::string& crate, Weapon w) {
        player->weapon = w;
        Magazine(crate).Damage();
    }

    void Frame() { engine.Step(kFrame); }
    void Run(float seconds) {
        // The small slack keeps a rounding error from adding a frame. Lengths between frames round
        // up: 0.125 s is 8 frames, and 0.1 s is 7, or about 0.109 s.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) Frame();
    }

    std::vector<GameObject*> Active(const std::string& tag) const { return test::PoolInUse(*pool, tag); }
    size_t Made(const std::string& tag) const { return test::PoolMade(*pool, tag); }
    // Looks only at the direct children of "/Crates", so it relies on the pieces being made as
    // siblings of the crate. The crate itself carries the tag "Explodable" and is not counted.
    int Fragments() const {
        int n = 0;
        const GameObject* row = GameObject::Find("/Crates");
        for (int i = 0; i < row->ChildCount(); ++i) n += row->GetChild(i)->CompareTag("Fragment");
        return n;
    }
    std::vector<Effect> Played() const { return test::PlayedEffects(*audio); }

    // Declared before the engine, so it is created first and destroyed later: the folder is still
    // there while the engine shuts down.
    test::TempFolder data{"fl_crates"};
    engine::Engine engine;
    game::AudioManager* audio = nullptr;
    game::Player* player = nullptr;
    engine::Camera* camera = nullptr;
    game::ObjectPooler* pool = nullptr;
    game::SaveManager* save = nullptr;
    GameObject* hud = nullptr;
};

bool Faces(const GameObject& o, const glm::vec3& point) {
    return glm::dot(o.transform.Forward(), glm::normalize(point - o.transform.Position())) > 0.9999f;
}

TEST(SupplyCrate, AHandGunHitShowsTheBarAtThirtyPercentFacingTheCameraAndASecondHitShattersTheCrate) {
    CrateScene s({{"Crate", {2, 0, 10}}});
    Handle<GameObject> crate(s.Object("Crate"));
    EXPECT_EQ(s.Magazine("Crate").CurrentHP(), 100);
    EXPECT_FALSE(s.Bar("Crate").ActiveSelf()) << "a whole crate shows no bar";

    s.Hit("Crate", Weapon::HandGun);
    EXPECT_EQ(s.Magazine("Crate").CurrentHP(), 30);
    EXPECT_TRUE(s.Bar("Crate").ActiveSelf());
    EXPECT_TRUE(Faces(s.Bar("Crate"), kCamera)) << "the display's forward axis points at the camera";
    // Eight frames, half of the tween, so the fill must lie strictly between 1 and its target of
    // 30 / 100 = 0.3. The next eight frames bring it to the end.
    s.Run(0.125f);
    EXPECT_GT(s.Fill("Crate").FillAmount(), 0.3f);
    EXPECT_LT(s.Fill("Crate").FillAmount(), 1.0f) << "the fill runs down over a quarter second";
    s.Run(0.125f);
    EXPECT_NEAR(s.Fill("Crate").FillAmount(), 0.3f, 1e-5f);

    // The camera moves; the bar keeps facing where it was at the last hit, until the next one turns it.
    s.camera->transform().SetPosition({-3, 1.5f, 0});
    // A frame runs after the move so that a bar which followed the camera would have turned. Seen
    // from the crate, the camera has moved by about 15 degrees, far more than Faces allows.
    s.Frame();
    EXPECT_TRUE(Faces(s.Bar("Crate"), kCamera));

    s.Hit("Crate", Weapon::HandGun);
    EXPECT_TRUE(crate) << "removed at the end of the frame";
    EXPECT_EQ(s.Made("dust"), 1u);
    s.Frame();
    EXPECT_FALSE(crate);
}

// Each weapon is tried at two healths, one above its damage and one equal to it: the hand gun
// takes 70, so 100 leaves 30 while 70 leaves exactly 0, and 0 already shatters. The other weapons
// take 150, 90, 50 and 300.
TEST(SupplyCrate, EachWeaponTakesItsShareAndNoHealthLeftCountsAsShattered) {
    struct Case {
        Weapon weapon;
        float hp;
        std::optional<float> left;  // empty: shattered
    };
    const Case cases[] = {
        {Weapon::HandGun, 100, 30}, {Weapon::HandGun, 70, {}},  {Weapon::ShotGun, 151, 1},
        {Weapon::ShotGun, 150, {}}, {Weapon::M4, 100, 10},      {Weapon::M4, 90, {}},
        {Weapon::Uzi, 100, 50},     {Weapon::Uzi, 50, {}},      {Weapon::Bazooka, 301, 1},
        {Weapon::Bazooka, 300, {}}, {Weapon(7), 100, 100},  // not a weapon: lowers nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "weapon " << int(c.weapon) << ", " << c.hp << " hp");
        CrateScene s({{"Crate", {0, 0, 10}, c.hp}});
        Handle<GameObject> crate(s.Object("Crate"));
        s.Hit("Crate", c.weapon);
        // Removal waits for the end of the frame; without this step the handle of a shattered
        // crate would still be true.
        s.Frame();
        if (c.left) {
            ASSERT_TRUE(crate);
            EXPECT_EQ(s.Magazine("Crate").CurrentHP(), *c.left);
            // Holds for the unknown weapon as well: a hit that lowers nothing still brings up the
            // bar.
            EXPECT_TRUE(s.Bar("Crate").ActiveSelf());
        } else {
            EXPECT_FALSE(crate);
            EXPECT_GT(s.Fragments(), 0);
        }
    }
}

TEST(SupplyCrate, ShatteringMakesFragmentPiecesAndDustAndRemovesTheCrateAtTheEndOfTheFrame) {
    CrateScene s({{"Crate", {1, 0, 10}}});
    Handle<GameObject> crate(s.Object("Crate"));
    auto* volume = crate->GetComponent<engine::Collider>();
    GetMagazine::Shatter(*crate);

    EXPECT_TRUE(crate);
    EXPECT_FALSE(volume->Enabled()) << "the crate's own volume is off at once";
    EXPECT_GT(s.Fragments(), 1);
    const std::vector<GameObject*> dust = s.Active("dust");
    ASSERT_EQ(dust.size(), 1u);
    EXPECT_EQ(dust[0]->transform.Position(), glm::vec3(1, 0, 10));
    // The crate still exists at this point, so a second call in the same frame is possible and has
    // to do nothing; a repeat would make a second dust puff.
    GetMagazine::Shatter(*crate);
    EXPECT_EQ(s.Made("dust"), 1u) << "a crate shatters once";

    s.Frame();
    EXPECT_FALSE(crate);
    EXPECT_GT(s.Fragments(), 1) << "the pieces outlive the crate";
}

TEST(SupplyCrate, EachKindReleasesItsContentWhereTheCrateStood) {
    struct Case {
        Kind kind;
        const char* spawn;  // null: nothing
        bool icon;
    };
    const Case cases[] = {
        {Kind::None, nullptr, false},      {Kind::HandGun, nullptr, false},
        {Kind::ShotGun, "getShotgun", true}, {Kind::M4, "getM4", true},
        {Kind::Uzi, "getUzi", true},       {Kind::Bazooka, "getBazooka", true},
        {Kind::HP, "getHP", true},         {Kind::Explosion, "bazookaExplosion", false},
        {Kind::PlayerExplosion, "playerExplosion", false},
    };
    const glm::vec3 at(-2, 0, 12);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        CrateScene s({{"Crate", at, 100, c.kind}});
        GameObject* crate = s.Object("Crate");
        // No frame runs between Shatter and the checks, so the icon is still where it was put: at
        // the crate's position projected to the screen.
        const glm::vec3 screen = s.camera->WorldToScreenPoint(at);
        GetMagazine::Shatter(*crate);

        size_t spawned = 0;
        // Counts over all content tags, not just the expected one, so that a crate which released
        // two things would give 2 and fail. Dust is left out because it is not content.
        for (const char* tag : {"bazookaExplosion", "playerExplosion", "getShotgun", "getM4", "getUzi", "getBazooka", "getHP"})
            spawned += s.Made(tag);
        EXPECT_EQ(spawned, c.spawn ? 1u : 0u);
        EXPECT_EQ(s.Played(), c.icon ? std::vector<Effect>{Effect::GetItem} : std::vector<Effect>{});
        if (!c.spawn) continue;
        const std::vector<GameObject*> made = s.Active(c.spawn);
        ASSERT_EQ(made.size(), 1u);
        if (c.icon) {
            EXPECT_EQ(made[0]->Parent(), s.hud) << "the icon is on the HUD";
            EXPECT_NEAR(made[0]->transform.Position().x, screen.x, 1e-3f);
            EXPECT_NEAR(made[0]->transform.Position().y, screen.y, 1e-3f);
            EXPECT_TRUE(crate->ActiveSelf());
        } else {
            EXPECT_EQ(made[0]->transform.Position(), at);
            EXPECT_FALSE(crate->ActiveSelf()) << "a blast crate is gone at once";
        }
    }
}

TEST(SupplyCrate, AnExplosionCrateSetsOffItsNeighbourWhoseContentIsReleased) {
    // The blast of radius 2.5 starts at the Barrel. The Neighbour's near face is 1.1 m away and is
    // touched; FarAway begins 7.6 m off. The Neighbour has 500 health, more than the 300 a bazooka
    // hit takes, so its end shows that a blast shatters outright rather than subtracting.
    CrateScene s({{"Barrel", {0, 0, 10}, 100, Kind::Explosion}, {"Neighbour", {1.5f, 0, 10}, 500, Kind::Uzi},
                  {"FarAway", {8, 0, 10}, 100, Kind::M4}});
    Handle<GameObject> neighbour(s.Object("Neighbour")), far(s.Object("FarAway"));
    s.Hit("Barrel", Weapon::HandGun);
    // The first hit leaves 100 - 70 = 30; this one shatters the Barrel and sets off its blast.
    s.Hit("Barrel", Weapon::HandGun);
    s.Run(0.1f);
    EXPECT_FALSE(neighbour) << "a full-health crate in the blast shatters at once";
    EXPECT_EQ(s.Active("getUzi").size(), 1u);
    EXPECT_TRUE(far) << "beyond the blast";
    EXPECT_EQ(s.Made("getM4"), 0u);
}

TEST(SupplyCrate, APlayerExplosionCrateCostsThePlayerAHeartWhenItStandsBesideThem) {
    // The player's box reaches z = 0.5. A blast of radius 2.5 at z = 1.5 overlaps it, and one at z
    // = 10 ends at 7.5. One heart is lost even though the run lasts for several frames.
    for (const float z : {1.5f, 10.0f}) {
        SCOPED_TRACE(z);
        CrateScene s({{"Trap", {0, 0, z}, 100, Kind::PlayerExplosion}});
        auto* ui = s.hud->GetComponent<game::UIManager>();
        ASSERT_EQ(ui->ActiveHearts(), 10);
        GetMagazine::Shatter(*s.Object("Trap"));
        s.Run(0.1f);
        EXPECT_EQ(ui->ActiveHearts(), z < 2 ? 9 : 10);
    }
}

TEST(SupplyCrate, TheTutorialCrateCompletesTheTutorialHoweverItIsDestroyed) {
    enum class How { HandGun, Shell, Blast, Neighbour };
    const struct Case {
        const char* what;
        How how;
    } cases[] = {{"shot down with the hand gun", How::HandGun},
                 {"blown up by the player's bazooka shell", How::Shell},
                 {"caught in a blast", How::Blast},
                 {"set off by an explosive crate beside it", How::Neighbour}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The Barrel stands within blast range of the Target. When the shell or the loose blast
        // goes off, the Barrel explodes too, so the Target may be touched twice; the single icon
        // at the end shows that its content comes out only once.
        CrateScene s({{"Target", {0, 0, 10}, 100, Kind::ShotGun, true}, {"Barrel", {1.5f, 0, 10}, 100, Kind::Explosion}});
        Handle<GameObject> target(s.Object("Target"));
        switch (c.how) {
            case How::HandGun:
                s.Hit("Target", Weapon::HandGun);
                EXPECT_FALSE(s.save->completeTutorial) << "still standing";
                s.Hit("Target", Weapon::HandGun);
                break;
            case How::Shell:
                s.camera->transform().LookAt({0, 0.27f, 10});
                s.player->weapon = Weapon::Bazooka;
                s.player->Shoot();
                EXPECT_FALSE(s.save->completeTutorial) << "the shell is still in the air";
                break;
            case How::Blast: s.pool->SpawnFromPool("bazookaExplosion", {0, 0.5f, 10}); break;
            case How::Neighbour: GetMagazine::Shatter(*s.Object("Barrel")); break;
        }
        s.Run(1.5f);
        EXPECT_FALSE(target) << "destroyed";
        EXPECT_TRUE(s.save->completeTutorial);
        EXPECT_EQ(s.Active("getShotgun").size(), 1u) << "and the content is released as from any crate";
    }
}

TEST(SupplyCrate, AReactivatedCrateStartsWholeAgain) {
    CrateScene s({{"Crate", {0, 0, 10}}});
    s.Hit("Crate", Weapon::HandGun);
    // Four frames stop the tween a quarter of the way in, so the fill is on its way from 1 to 0.3.
    s.Run(0.0625f);
    const float shown = s.Fill("Crate").FillAmount();
    s.Object("Crate")->SetActive(false);
    s.Run(0.5f);
    EXPECT_EQ(s.Fill("Crate").FillAmount(), shown) << "the bar's tween stops with the crate";

    s.Object("Crate")->SetActive(true);
    // Read without a frame in between, so the reset has to happen within SetActive(true) itself.
    EXPECT_EQ(s.Magazine("Crate").CurrentHP(), 100);
    EXPECT_FALSE(s.Bar("Crate").ActiveSelf());
    EXPECT_EQ(s.Fill("Crate").FillAmount(), 1);
    // A second hit on the old 30 would shatter the crate; from a restored 100 it leaves 30.
    s.Hit("Crate", Weapon::HandGun);
    EXPECT_EQ(s.Magazine("Crate").CurrentHP(), 30) << "one hit does not shatter it";
}

TEST(SupplyCrate, ThePlayersShotsDamageTheCrateAndABazookaShellBlowsItUp) {
    CrateScene s({{"Crate", {0, 0, 10}, 1000, Kind::M4}});
    Handle<GameObject> crate(s.Object("Crate"));
    s.camera->transform().LookAt({0, 0.27f, 10});
    s.player->weapon = Weapon::M4;
    s.player->Shoot();
    EXPECT_EQ(s.Magazine("Crate").CurrentHP(), 910);

    s.player->weapon = Weapon::Bazooka;
    s.player->Shoot();
    EXPECT_EQ(s.Magazine("Crate").CurrentHP(), 910) << "a shell does not call Damage";
    s.Run(1.5f);
    EXPECT_FALSE(crate) << "the shell's blast shattered it";
    EXPECT_EQ(s.Made("bazookaExplosion"), 1u);
    EXPECT_EQ(s.Made("getM4"), 1u);
}

TEST(BazookaBlast, HandlesEachVolumeItTouchesOnItsOwn) {
    // Around the blast point (0, 0.5, 10): a shooting enemy with a hit zone on a child, a melee
    // enemy, an untagged box and a crate.
    const std::vector<Extra> extras = {
        {R"({"name": "Soldier", "tag": "Enemy", "position": [-1.5, 0, 10], "components": [
              {"type": "CapsuleCollider", "center": [0, 1, 0]},
              {"type": "CommonEnemy", "fullHp": 100, "appearDelay": 1000, "destPosition": [-1.5, 0, 10]}],
            "children": [{"name": "Head", "tag": "Enemy", "position": [0, 1.7, 0],
                          "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.2}]}]})"},
        {R"({"name": "Brute", "tag": "MeleeEnemy", "position": [1.5, 0, 9], "components": [
              {"type": "CapsuleCollider", "center": [0, 1, 0]}, {"type": "CommonEnemy", "fullHp": 100, "appearDelay": 1000,
               "destPosition": [1.5, 0, 9]}]})"},
        {R"({"name": "Box", "position": [0, 0, 11.5], "components": [{"type": "BoxCollider"}]})"},
    };
    // About 1.3 m from the blast and with 1000 health, so the crate goes by being touched, not by
    // losing health.
    CrateScene s({{"Crate", {1.2f, 0, 10.5f}, 1000, Kind::HP}}, extras);
    Handle<GameObject> crate(s.Object("Crate"));
    auto* soldier = GameObject::Find("/Crates/Soldier")->GetComponent<game::CommonEnemy>();
    auto* brute = GameObject::Find("/Crates/Brute")->GetComponent<game::CommonEnemy>();
    s.pool->SpawnFromPool("bazookaExplosion", {0, 0.5f, 10});
    s.Run(0.1f);
    EXPECT_FALSE(soldier->isAlive) << "explosion damage, once for the enemy (its hit zone has no enemy of its own)";
    // 100 - 300. The head zone is also in reach; had it counted, the result would be -500.
    EXPECT_EQ(soldier->hp, -200);
    EXPECT_TRUE(brute->isAlive) << "a melee enemy is left alone";
    EXPECT_EQ(brute->hp, 100);
    EXPECT_FALSE(crate);
    EXPECT_EQ(s.Active("getHP").size(), 1u);
    EXPECT_TRUE(GameObject::Find("/Crates/Box"));
}

TEST(BazookaBlast, ReachesAShootingEnemyOnlyThroughItsOwnVolumeUnderTheEnemyTag) {
    // Shooting enemies round the blast point (0, 0.5, 10), each on an object with a volume the blast
    // touches, under different tags; the last stands over a tagged zone on a child and has no volume
    // of its own.
    const struct {
        const char* name;
        const char* tag;
        glm::vec3 position;
        bool blasted;
    } cases[] = {
        {"Shooter", "Enemy", {-1.5f, 0, 10}, true},
        {"TaggedBoss", "Boss", {1.5f, 0, 10}, false},  // the boss's tag asks for a boss
        {"TaggedRunner", "MeleeEnemy", {0, 0, 11.5f}, false},
        {"Bystander", "Untagged", {0, 0, 8.5f}, false},
        {"Holder", "Enemy", {0, 0, 10}, false},
    };
    std::vector<Extra> extras;
    for (const auto& c : cases) {
        // Holder alone gets no volume of its own. It stands right at the blast point, and its
        // child zone at height 1.7 is only 1.2 m away, so the blast does touch something tagged
        // "Enemy", but that object has no enemy on it.
        const bool zone = std::string(c.name) == "Holder";
        const std::string enemy = R"({"type": "CommonEnemy", "fullHp": 100, "appearDelay": 1000, "destPosition": )" + Vec(c.position) + "}";
        extras.push_back({R"({"name": ")" + std::string(c.name) + R"(", "tag": ")" + c.tag + R"(", "position": )" +
                          Vec(c.position) + (zone ? R"(, "components": [)" + enemy + R"(], "children": [{"name": "Zone", "tag": "Enemy",
                                "position": [0, 1.7, 0], "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.2}]}]})"
                                                  : R"(, "components": [{"type": "CapsuleCollider", "center": [0, 1, 0]}, )" + enemy + "]}")});
    }
    CrateScene s({}, extras);
    s.pool->SpawnFromPool("bazookaExplosion", {0, 0.5f, 10});
    s.Run(0.1f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* enemy = s.Object(c.name)->GetComponent<game::CommonEnemy>();
        EXPECT_EQ(enemy->isAlive, !c.blasted);
        EXPECT_EQ(enemy->hp, c.blasted ? -200 : 100);
    }
}

}  // namespace
