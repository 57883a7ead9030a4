// The hold and aimAt scenario steps through the headless runner, on a small range: a camera turned
// by finger drags, a box to aim at, a body of its own in front of it, a wall and a bit of HUD.

#include "app/runner/HeadlessRunner.h"
#include "engine/core/Component.h"
#include "engine/input/Input.h"
#include "engine/json/JsonValue.h"
#include "tests/support/SceneTextRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

/// Turns its object by the first finger's movement, `gain` degrees a pixel, as an aim control does:
/// right turns right, up looks up. Counts the frames the pointer is held.
class DragLook : public engine::Component {
public:
    float gain = 0.1f;
    // Degrees. Yaw grows to the right, and pitch is negative when looking up.
    float yaw = 0, pitch = 0;
    int heldFrames = 0;
    // Entries in this table let the scene text set gain and let a dump read the values back under
    // names such as "DragLook.yaw".
    static void Fields(engine::FieldTable<DragLook>& t) {
        t.Add("gain", &DragLook::gain).Add("yaw", &DragLook::yaw).Add("pitch", &DragLook::pitch).Add("heldFrames", &DragLook::heldFrames);
    }
    void Update() override {
        // Counted before the early returns, so frames in which the held finger rests still are
        // included.
        if (engine::Input::PointerHeld()) ++heldFrames;
        if (engine::Input::TouchCount() == 0) return;
        const engine::Touch& touch = engine::Input::GetTouch(0);
        if (touch.phase != engine::TouchPhase::Moved) return;
        yaw += touch.deltaPosition.x * gain;
        // Dragging up lowers the pitch: 100 pixels up at gain 0.08 takes it from 0 to -8. The
        // clamp stops the view short of straight up or down.
        pitch = std::clamp(pitch - touch.deltaPosition.y * gain, -80.0f, 80.0f);
        // Both angles are written whole from the fields, so nothing is read back from the
        // transform, where Euler angles can come out in another but equal form.
        transform().SetLocalEulerAngles({pitch, yaw, 0});
    }
};

// The camera at the origin looks along +Z; the target is 36.9° to the right and 11.3° up; the
// hidden box stands behind the wall, behind the camera.
constexpr const char* kRange = R"({"objects": [
  {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "DragLook", "gain": GAIN}],
   "children": [{"name": "Body", "layer": "Player", "position": [0, 0, 1],
                 "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}]}]},
  {"name": "Target", "position": [6, 2, 8], "children": [
     {"name": "Head", "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]},
  {"name": "Wall", "position": [0, 0, -10], "components": [{"type": "BoxCollider", "size": [10, 10, 1]}]},
  {"name": "Hidden", "position": [0, 0, -20], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
     {"name": "Button", "position": [0, -200, 0], "components": [{"type": "RectTransform", "size": [200, 100]}, {"type": "Image"}]},
     {"name": "Hidden", "active": false, "components": [{"type": "RectTransform", "size": [200, 100]}, {"type": "Image"}]},
     {"name": "Bullets", "position": [500, -300, 0], "components": [{"type": "RectTransform"}, {"type": "Text", "text": "6 / 6"}]},
     {"name": "Heart0"}, {"name": "Heart1", "active": false}]},
  {"name": "HUD", "components": [{"type": "UIManager", "bulletText": "/Canvas/Bullets",
                                  "hearts": ["/Canvas/Heart0", "/Canvas/Heart1"]}]}
]})";

class PointerSteps : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before each test, but a function's static is initialised once, so the type is
        // registered a single time and before any scene text names it.
        static const bool registered = engine::TypeRegistry::Register<DragLook>("DragLook");
        (void)registered;
    }
    // Has to come before Play, as it supplies the scene. The 4 is the length of the GAIN
    // placeholder, and 0.08 goes in as 0.080000, which is a valid JSON number.
    void Range(float gain) {
        std::string scene = kRange;
        scene.replace(scene.find("GAIN"), 4, std::to_string(gain));
        run.SetScene(scene);
    }
    app::RunResult Play(const std::string& scenario) { return run.Play(scenario); }
    const engine::Value& Snapshot(const std::string& label) const { return run.Snapshot(label); }
    // Follows the dump's nesting of path, then field, without null checks, so the scenario must
    // list /Eye and the field in its "dump" part.
    static double Field(const engine::Value& snapshot, const char* field) {
        return snapshot.Find("objects")->Find("/Eye")->Find(field)->AsNumber();
    }

    test::SceneTextRun run{"fl_pointer_steps"};
};

// The aim learns how drags turn the view: slowly, inverted, or so fast that a plain step overshoots.
TEST_F(PointerSteps, AimAtTurnsTheViewOntoTheTargetWhateverTheDragResponseAndHoldsLaterStepsBack) {
    const float expectedYaw = float(glm::degrees(std::atan2(6.0, 8.0)));
    // The 10 is the distance along the ground, the root of 6² + 8². The result is about -11.3,
    // negated because looking up is negative pitch.
    const float expectedPitch = -float(glm::degrees(std::atan2(2.0, 10.0)));
    // The 36.9° of yaw takes about 1840 pixels of drag at 0.02 but only about 25 at 1.5, and at
    // -0.08 the drag has to go the other way.
    for (float gain : {0.08f, -0.08f, 0.02f, 1.5f}) {
        Range(gain);
        // The dump and release are also due at frame 2, yet must wait for the aim. Ignoring the
        // Player layer is needed because Body is a child of the camera, one unit ahead, and would
        // otherwise meet the centre ray at every angle.
        const app::RunResult result = Play(R"({"frames": 400, "steps": [
            {"frame": 1, "do": "touch", "layout": [300, 0]},
            {"frame": 2, "do": "aimAt", "object": "/Target", "frames": 300, "ignoreLayers": ["Player"]},
            {"frame": 2, "do": "dump", "label": "onTarget"},
            {"frame": 2, "do": "release"}],
          "dump": {"objects": [{"path": "/Eye", "fields": ["DragLook.yaw", "DragLook.pitch", "DragLook.heldFrames"]}]}})");
        ASSERT_TRUE(result.ok) << "gain " << gain << ": " << result.error;
        const engine::Value& on = Snapshot("onTarget");
        EXPECT_GT(on.Find("frame")->AsNumber(), 2) << "gain " << gain << ": the dump waited for the aim";
        // The aim may settle off the exact middle. The target's box is 1 unit wide at a distance
        // of about 10.2, roughly 5.6° across, so 5° leaves room for that.
        EXPECT_NEAR(Field(on, "DragLook.yaw"), expectedYaw, 5) << "gain " << gain;
        EXPECT_NEAR(Field(on, "DragLook.pitch"), expectedPitch, 5) << "gain " << gain;
        // The release, held back too, came right after: the finger was down only while aiming.
        EXPECT_EQ(Field(Snapshot("end"), "DragLook.heldFrames"), on.Find("frame")->AsNumber()) << "gain " << gain;
    }
}

TEST_F(PointerSteps, AHoldLiftsAfterItsSecondsOfRealTimeWhileOtherStepsGoOnBesideIt) {
    Range(0.08f);
    // The aim has no touch step of its own and steers with the finger the hold put down. Game time
    // stops at frame 60, a third of the way through the hold, and the dump at frame 90 looks while
    // the finger should still be down.
    const app::RunResult result = Play(R"({"frames": 300, "steps": [
        {"frame": 1, "do": "hold", "object": "/Canvas/Button", "seconds": 3},
        {"frame": 2, "do": "aimAt", "object": "/Target", "ignoreLayers": ["Player"]},
        {"frame": 60, "do": "timeScale", "value": 0},
        {"frame": 90, "do": "dump", "label": "held"}],
      "dump": {"globals": ["touchCount", "hud"], "objects": [{"path": "/Eye", "fields": ["DragLook.heldFrames"]}]}})");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(Snapshot("held").Find("touchCount")->AsNumber(), 1);
    const engine::Value& end = Snapshot("end");
    // 3 × 60 = 180. Measured in game time, the hold would have had only about one second by frame
    // 60 and none after, so the finger would still be down at the end.
    EXPECT_EQ(Field(end, "DragLook.heldFrames"), 180) << "3 s at 60 frames a second, game time stopped or not";
    EXPECT_EQ(end.Find("touchCount")->AsNumber(), 0);
    // Heart0 is active and Heart1 is not, hence one heart. The comparison is of compact text, so
    // key order and the absence of spaces matter too.
    EXPECT_EQ(engine::ToJsonText(*end.Find("hud"), -1),
              R"({"activeHearts":1,"bulletText":"6 / 6","stageText":null,"weaponTexts":[]})");
}

TEST_F(PointerSteps, StepsThatCannotDoWhatTheySayEndTheRunWithAReason) {
    Range(0.08f);
    // The first aim is stopped by the wall, which stands at z -10 in front of the box at -20, and
    // the second by Body, as no layer is ignored. The last case lifts the finger at frame 5, well
    // inside the hold's one second, so the hold finds it gone.
    const struct {
        const char* steps;
        const char* error;
    } cases[] = {
        {R"({"frame": 1, "do": "touch", "position": [640, 100]}, {"frame": 2, "do": "aimAt", "object": "/Hidden", "frames": 90,
                                                                        "ignoreLayers": ["Player"]})",
         "scenario step \"aimAt\": the centre ray did not meet the middle of /Hidden in 90 frames; it meets /Wall"},
        {R"({"frame": 1, "do": "touch", "position": [640, 100]}, {"frame": 2, "do": "aimAt", "object": "/Target", "frames": 200})",
         "scenario step \"aimAt\": the centre ray did not meet the middle of /Target in 200 frames; it meets /Eye/Body"},
        {R"({"frame": 1, "do": "aimAt", "object": "/Target"})", "scenario step \"aimAt\": finger 0 is not down; touch first"},
        {R"({"frame": 1, "do": "hold", "object": "/Canvas/Hidden", "seconds": 1})",
         "scenario step \"hold\": /Canvas/Hidden is not shown"},
        {R"({"frame": 1, "do": "hold", "position": [10, 10], "seconds": 1}, {"frame": 5, "do": "release"})",
         "scenario step \"hold\": finger 0 is not down"},
    };
    for (const auto& c : cases) {
        // The run's 400 frames exceed the 90 and 200 allowed to the aims, so a step's own limit is
        // reached before the run ends. The case text goes inside the brackets, which is why it is
        // a bare comma-separated list.
        const app::RunResult result = Play(std::string(R"({"frames": 400, "steps": [)") + c.steps + "]}");
        EXPECT_FALSE(result.ok) << c.steps;
        // Looks for the reason anywhere in the message, so text around it does not matter.
        EXPECT_NE(result.error.find(c.error), std::string::npos) << "expected: " << c.error << "\n     got: " << result.error;
    }
}

}  // namespace
