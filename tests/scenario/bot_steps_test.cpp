// The fight bot's steps through the headless runner on a small firing position: the real player
// leaning out with its action icon, a wall to shoot, and an enemy group of stand-ins whose
// CommonEnemy components are switched off, so only their fields (isAlive) and hit zones count.

#include "app/runner/HeadlessRunner.h"
#include "tests/support/SceneTextRun.h"

#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using engine::Value;

// The view looks from (0, 1, 0) along +Z. Zones are untagged, so a shot at one leaves a bullet hole
// and touches no enemy. Nearest the player: the fallen enemy (dead), the ghost (not shown), the
// guard (head and body zones), then the sniper (a body zone only).
constexpr const char* kPosition = R"({"objects": [
  {"name": "SaveManager", "components": [{"type": "SaveManager", "bullets": [6, 0, 0, 0, 0], "completeTutorial": true}]},
  {"name": "ObjectPooler", "components": [{"type": "ObjectPooler", "pools": [{"tag": "decal", "objectTemplate": "#Decal"}]}]},
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1, 0],
   "components": [{"type": "Camera"}, {"type": "CameraBrain", "defaultBlend": {"style": 1, "time": 0.25}}]},
  {"name": "StageCam", "position": [0, 1, 0], "components": [{"type": "VirtualCamera"}]},
  {"name": "AimCam", "active": false, "components": [
     {"type": "VirtualCamera", "priority": 20, "follow": "/StageCam"},
     {"type": "ThirdPersonFollow", "shoulderOffset": [0, 0, 0], "verticalArmLength": 0, "cameraDistance": 0}]},
  {"name": "Player", "layer": "Player", "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 1], "center": [0, 1, 0]},
     {"type": "CamRotation", "cams": ["/StageCam"], "rotations": [[0, 0, 0]]},
     {"type": "Player", "shoulderCam": "/AimCam", "aimCam": "/AimCam", "mainCam": "/Main Camera",
      "camRotation": "/Player", "enemyParent": "/Enemies"}]},
  {"name": "HUD", "components": [{"type": "Canvas"}, {"type": "UIManager", "actionImg": "/HUD/ActionImg"}], "children": [
     {"name": "ActionImg", "position": [545, -160, 0], "components": [
        {"type": "RectTransform", "size": [150, 150]}, {"type": "Image", "raycastTarget": true},
        {"type": "PointerEvents", "onPointerDown": {"object": "/Player", "method": "Player.Targetting"}}]}]},
  {"name": "Wall", "position": [4, 1, 12], "components": [{"type": "BoxCollider", "size": [2, 2, 0.2]}]},
  {"name": "Crate", "tag": "Explodable", "position": [-3, 1, 12], "components": [
     {"type": "MeshFilter", "primitive": "Cube"}, {"type": "MeshRenderer"}, {"type": "BoxCollider"},
     {"type": "GetMagazine", "hp": 100}]},
  {"name": "Enemies", "components": [{"type": "EnemyParent", "enemies": ["/Enemies/Group0"]}], "children": [
     {"name": "Group0", "children": [
        {"name": "Fallen", "position": [0.5, 0, 5], "components": [{"type": "CommonEnemy", "enabled": false, "isAlive": false}],
         "children": [{"name": "Head", "position": [0, 2, 0],
                       "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}, {"type": "DamageCheck", "bodyPart": 0}]}]},
        {"name": "Ghost", "active": false, "position": [-2, 0, 4], "components": [{"type": "CommonEnemy", "enabled": false}],
         "children": [{"name": "Head", "position": [0, 2, 0],
                       "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}, {"type": "DamageCheck", "bodyPart": 0}]}]},
        {"name": "Guard", "position": [-5, 0, 10],
         "components": [{"type": "CommonEnemy", "enabled": false, "startAttack": true, "attackDelay": 0.5}], "children": [
           {"name": "Body", "position": [0, 1, 0],
            "components": [{"type": "BoxCollider", "size": [0.8, 1.4, 0.5]}, {"type": "DamageCheck", "bodyPart": 1}]},
           {"name": "Head", "position": [0, 2, 0],
            "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}, {"type": "DamageCheck", "bodyPart": 0}]},
           {"name": "Warning", "active": false, "position": [0, 2.6, 0],
            "components": [{"type": "EnemyAttackCanvas", "enabled": false}, {"type": "DisableTimer", "delay": 2}]}]},
        {"name": "Sniper", "position": [-10, 0, 20], "components": [{"type": "CommonEnemy", "enabled": false}], "children": [
           {"name": "Body", "position": [0, 1, 0],
            "components": [{"type": "BoxCollider", "size": [0.8, 1.4, 0.5]}, {"type": "DamageCheck", "bodyPart": 1}]}]}]}]}
], "templates": [{"name": "Decal", "tag": "BulletHole"}]})";

// Closes the scenario text that Play builds. A snapshot carries the globals, tags and object
// fields listed here, and the helpers below dereference what they look up, so a path or field must
// be in this list before a test reads it.
constexpr const char* kDump = R"("dump": {"globals": ["touchCount"], "tags": ["BulletHole"], "objects": [
    {"path": "/Player", "fields": ["Player.rotX", "Player.rotY"]}, {"path": "/AimCam", "fields": ["activeSelf"]},
    {"path": "/SaveManager", "fields": ["SaveManager.bullets"]}, {"path": "/Crate", "fields": ["activeSelf"]}]})";

// GoogleTest builds a new fixture for each test, so each one starts again with six hand-gun
// rounds, a whole crate and no bullet holes, and no test depends on the order they run in.
class BotSteps : public ::testing::Test {
protected:
    void SetUp() override { run.SetScene(kPosition); }

    // Takes the steps as comma-separated JSON objects without the enclosing brackets and wraps
    // them with the frame count and kDump. The tests call it once and then read the labelled
    // snapshots; "end" can be read too, though no step asks for it.
    app::RunResult Play(int frames, const std::string& steps) {
        return run.Play("{\"frames\": " + std::to_string(frames) + ", \"steps\": [" + steps + "], " + kDump + "}");
    }
    const Value& Snapshot(const std::string& label) const { return run.Snapshot(label); }
    // Entry 0 of the bullets is the hand gun, which the scene loads with 6 rounds, so 6 minus the
    // result is the number of shots fired so far.
    static double HandGunRounds(const Value& s) {
        return s.Find("objects")->Find("/SaveManager")->Find("SaveManager.bullets")->AsArray()[0].AsNumber();
    }
    // Counts objects by tag, which works because the pooled Decal template carries the BulletHole
    // tag.
    static double Holes(const Value& s) { return s.Find("tags")->Find("BulletHole")->AsNumber(); }
    // The player's aimCam starts inactive in the scene, so its own active flag tells leaning out
    // from being in cover.
    static bool Aiming(const Value& s) { return s.Find("objects")->Find("/AimCam")->Find("activeSelf")->AsBool(); }
    /// How far, in degrees, the player's aim is from the point `p` seen from the eye.
    static double DegreesOff(const Value& s, double x, double y, double z) {
        const Value& player = *s.Find("objects")->Find("/Player");
        // Yaw is zero along +Z and grows towards +X, hence x before z. For the guard's head at
        // (-5, 2, 10) this gives atan2(-5, 10), about -26.6 degrees.
        const double yaw = glm::degrees(std::atan2(x, z));
        // The eye stands at height 1, and the minus sign makes looking up a negative pitch. The
        // guard's head is 1 above the eye at a level distance of 11.18, so its pitch is about -5.1
        // degrees.
        const double pitch = -glm::degrees(std::atan2(y - 1, std::hypot(x, z)));
        // Joins the two errors into one figure, close to the true angle while both are small. The
        // angles are subtracted without wrapping, which suits targets ahead of the eye, whose yaw
        // is far from 180 degrees.
        return std::hypot(player.Find("Player.rotY")->AsNumber() - yaw, player.Find("Player.rotX")->AsNumber() - pitch);
    }

    test::SceneTextRun run{"fl_bot_steps"};
};

TEST_F(BotSteps, ShootAtLeansOutAimsAndFiresEachShotAtTheObject) {
    // Both steps are due on frame 1, but steps run in list order and shootAt holds back those
    // after it until it has finished, so "fired" shows the state after the second shot.
    const app::RunResult result = Play(400, R"(
        {"frame": 1, "do": "shootAt", "action": "/HUD/ActionImg", "object": "/Wall", "shots": 2},
        {"frame": 1, "do": "dump", "label": "fired"})");
    ASSERT_TRUE(result.ok) << result.error;
    const Value& fired = Snapshot("fired");
    // Two shots from six rounds leave four.
    EXPECT_EQ(HandGunRounds(fired), 4);
    EXPECT_EQ(Holes(fired), 2) << "both shots landed on the wall";
    // The wall's centre is at z 12 and it is 0.2 thick, so the face towards the player is at 11.9.
    // Aiming at the centre instead would turn the yaw by only about 0.15 degrees, well inside the
    // tolerance.
    EXPECT_LT(DegreesOff(fired, 4, 1, 11.9), 1.5);
    const Value& end = Snapshot("end");
    EXPECT_EQ(end.Find("touchCount")->AsNumber(), 0) << "the finger is up after the last shot";
    EXPECT_FALSE(Aiming(end)) << "back in cover after the shot";
}

TEST_F(BotSteps, ShootAtANamedObjectEndsWhenTheShotsBringItDown) {
    // Asks for more shots than the crate can take, so that an early end shows in the rounds:
    // firing all five would leave 1, not 4.
    const app::RunResult result = Play(500, R"(
        {"frame": 1, "do": "shootAt", "action": "/HUD/ActionImg", "object": "/Crate", "shots": 5},
        {"frame": 1, "do": "dump", "label": "shot down"})");
    ASSERT_TRUE(result.ok) << result.error;
    const Value& down = Snapshot("shot down");
    EXPECT_EQ(HandGunRounds(down), 4) << "two hand-gun hits shatter a crate of 100";
    // An object that has left the scene still has its entry in the snapshot, holding a null value,
    // so the pointer from Find can be followed here.
    EXPECT_TRUE(down.Find("objects")->Find("/Crate")->IsNull());
}

TEST_F(BotSteps, NearestEnemyAimsAtTheHeadOfTheNearestLivingShownEnemyElseItsBodyAndEndsWhenNoneIsLeft) {
    // Shots at the untagged zones hurt nobody, so the guard would stay the nearest target for
    // good; switching him off, and later the sniper, is what moves the choice on. Without "shots"
    // a step fires once, so the rounds go from 6 to 5 to 4.
    const app::RunResult result = Play(900, R"(
        {"frame": 1, "do": "shootAt", "action": "/HUD/ActionImg", "object": "nearestEnemy"},
        {"frame": 1, "do": "dump", "label": "guard"},
        {"frame": 1, "do": "setActive", "object": "/Enemies/Group0/Guard", "value": false},
        {"frame": 1, "do": "shootAt", "action": "/HUD/ActionImg", "object": "nearestEnemy"},
        {"frame": 1, "do": "dump", "label": "sniper"},
        {"frame": 1, "do": "setActive", "object": "/Enemies/Group0/Sniper", "value": false},
        {"frame": 1, "do": "shootAt", "action": "/HUD/ActionImg", "object": "nearestEnemy", "shots": 5},
        {"frame": 1, "do": "dump", "label": "none"})");
    // Also covers the last shootAt: finding no enemy ends that step normally and does not fail the
    // run.
    ASSERT_TRUE(result.ok) << result.error;
    // Guard and sniper lie in the same direction, as -5 to 10 equals -10 to 20, so only the pitch
    // tells these checks apart. The guard's head needs about -5.1 degrees, while his body and the
    // sniper's are level with the eye at 0, which the 1.5 tolerance keeps separate.
    EXPECT_LT(DegreesOff(Snapshot("guard"), -5, 2, 10), 1.5) << "the guard's head, past the fallen and the ghost";
    EXPECT_LT(DegreesOff(Snapshot("sniper"), -10, 1, 20), 1.5) << "the sniper's body";
    EXPECT_EQ(HandGunRounds(Snapshot("sniper")), 4);
    EXPECT_EQ(HandGunRounds(Snapshot("none")), 4) << "no living enemy left: no shot";
    // One hole for the guard and one for the sniper; the five shots asked for at the end add none.
    EXPECT_EQ(Holes(Snapshot("none")), 2);
}

// The warning shows over an enemy whose volley is half a second away while the player aims, then
// hides itself two seconds later (its DisableTimer).
TEST_F(BotSteps, TakeCoverLiftsTheAimingFingerAtAWarningAndShootAtWaitsUntilItIsGone) {
    // The touch lands on ActionImg's own position and is never lifted by a step, so only
    // takeCoverOnWarning, set up beforehand, can end it. Frame 80 falls while the warning still
    // shows, and the shootAt due at 81 has to sit out the rest of it.
    const app::RunResult result = Play(300, R"(
        {"frame": 1, "do": "takeCoverOnWarning"},
        {"frame": 2, "do": "touch", "layout": [545, -160]},
        {"frame": 30, "do": "dump", "label": "aiming"},
        {"frame": 31, "do": "setActive", "object": "/Enemies/Group0/Guard/Warning", "value": true},
        {"frame": 80, "do": "dump", "label": "warned"},
        {"frame": 81, "do": "shootAt", "action": "/HUD/ActionImg", "object": "/Wall"},
        {"frame": 81, "do": "dump", "label": "fired"})");
    ASSERT_TRUE(result.ok) << result.error;
    // Proves that the touch did bring the player out, so that the check for cover below sees a
    // change and not the starting state.
    EXPECT_TRUE(Aiming(Snapshot("aiming")));
    const Value& warned = Snapshot("warned");
    EXPECT_FALSE(Aiming(warned)) << "back in cover";
    EXPECT_EQ(warned.Find("touchCount")->AsNumber(), 0);
    EXPECT_EQ(HandGunRounds(warned), 5) << "lifting the finger fired the hand gun, as a player's does";
    const Value& fired = Snapshot("fired");
    // The warning goes up at frame 31 and stays for two seconds, 120 frames at 60 a second, so the
    // shot can't come before frame 151 although its step was due at 81.
    EXPECT_GT(fired.Find("frame")->AsNumber(), 31 + 120) << "the shot waited for the warning to go";
    // One round went when the finger was lifted and one with the shootAt, which makes 6 - 2 = 4.
    EXPECT_EQ(HandGunRounds(fired), 4);
}

}  // namespace
