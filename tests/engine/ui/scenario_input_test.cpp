/*
 * Runs scripted input steps, written as JSON, and checks what they feed into the engine's input. A
 * step validates its arguments and returns at once, giving a reason when it refuses; what it
 * queued arrives over the following frames, so every successful step is followed by Frame before
 * the input is read. Fingers keep state between steps: a drag or release needs one that is down,
 * and a touch needs one that is not.
 */
#include "UiFixture.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScenarioInput.h"

using namespace engine;

namespace {

class ScenarioSteps : public UiFixture {
protected:
    bool Run(bool (*step)(const Value&, std::string&), const std::string& json) {
        // Cleared so that a reason found afterwards belongs to this step and not to an earlier
        // one.
        error.clear();
        return step(test::Json(json), error);
    }
    std::string error;
};

}  // namespace

TEST_F(ScenarioSteps, TouchDragAndReleaseReachTheInputFrameByFrame) {
    ASSERT_TRUE(Run(ScenarioInput::Touch, R"({"layout": [-100, 0]})")) << error;
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    // A layout position counts from the centre (640, 360), so -100 gives 540.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(540, 360));

    // From 540 to 940 in four frames is 100 pixels a frame, with the last move landing exactly on
    // the target.
    ASSERT_TRUE(Run(ScenarioInput::Drag, R"({"to": [940, 360], "frames": 4})")) << error;
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        Frame();
        xs.push_back(Input::GetTouch(0).position.x);
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
        EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 100);
    }
    EXPECT_EQ(xs, (std::vector<float>{640, 740, 840, 940}));
    EXPECT_EQ(ScenarioInput::Get().PendingMoves(), 0u);

    ASSERT_TRUE(Run(ScenarioInput::Release, "{}")) << error;
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The step names no position, so the finger lifts where the drag left it.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(940, 360));
}

TEST_F(ScenarioSteps, APressTapsTheCentreOfANamedControl) {
    GameObject* b = Element("Start", nullptr, {300, -200}, {200, 80});
    int clicks = 0;
    b->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Frame();
    ASSERT_TRUE(Run(ScenarioInput::Press, R"({"object": "/Canvas/Start"})")) << error;
    Frame();
    // The layout centre (300, -200) is the pixel (640 + 300, 360 - 200).
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(940, 160));
    // One press step spans two frames: the finger goes down in the first and up in the second, and
    // the click comes with the release.
    EXPECT_EQ(clicks, 0);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScenarioSteps, AKeyStepPressesThenReleasesTheFrameAfter) {
    ASSERT_TRUE(Run(ScenarioInput::Key, R"({"key": "Escape"})")) << error;
    Frame();
    EXPECT_TRUE(Input::BackKeyDown());
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    // With down given, the key is held: two frames later it is still down, where the plain step
    // above had already released it.
    ASSERT_TRUE(Run(ScenarioInput::Key, R"({"key": "N", "down": true})")) << error;
    Frame();
    Frame();
    EXPECT_TRUE(Input::GetKey(Key::N));
}

TEST_F(ScenarioSteps, MalformedOrImpossibleStepsFailWithAReason) {
    // Each object defeats a press in its own way: inactive, outside any canvas, under a later
    // sibling at the same place, or not taking the pointer.
    Element("Hidden", nullptr, {0, 0})->SetActive(false);
    GameObject::Create("Loose");
    Element("Covered", nullptr, {300, 0});
    Element("Cover", nullptr, {300, 0}, {200, 200});
    Element("Bare", nullptr, {-300, 0})->GetComponent<Image>()->raycastTarget = false;
    const struct {
        bool (*step)(const Value&, std::string&);
        const char* json;
        const char* reason;
    } cases[] = {
        {ScenarioInput::Touch, "{}", "needs \"position\""},
        {ScenarioInput::Touch, R"({"position": [1]})", "expects [x, y]"},
        {ScenarioInput::Drag, R"({"to": [1, 2]})", "not down"},
        {ScenarioInput::Release, "{}", "not down"},
        {ScenarioInput::Key, R"({"key": "Hyper"})", "no key named"},
        {ScenarioInput::Key, "{}", "needs a \"key\""},
        {ScenarioInput::Press, R"({"object": "/Nowhere"})", "no object"},
        {ScenarioInput::Press, R"({"object": "/Canvas/Hidden"})", "not shown"},
        {ScenarioInput::Press, R"({"object": "/Loose"})", "no visible canvas"},
        {ScenarioInput::Press, R"({"object": "/Canvas/Covered"})", "is covered by /Canvas/Cover"},
        {ScenarioInput::Press, R"({"object": "/Canvas/Bare"})", "takes no pointer"},
        {ScenarioInput::Touch, R"({"position": [1, 2], "finger": -1})", "whole number"},
        {ScenarioInput::Touch, R"({"position": [1, 2], "finger": 1e20})", "whole number"},
        {ScenarioInput::Touch, R"({"position": [1, 2], "finger": 0.5})", "whole number"},
    };
    // The refused touches must leave no finger down, or the valid touch after the loop would fail.
    for (const auto& c : cases) {
        EXPECT_FALSE(Run(c.step, c.json)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << ": " << error;
    }
    ASSERT_TRUE(Run(ScenarioInput::Touch, R"({"position": [1, 2]})"));
    // No frame has run since the first touch, so a finger counts as down from the moment the step
    // is accepted.
    EXPECT_FALSE(Run(ScenarioInput::Touch, R"({"position": [1, 2]})"));
    EXPECT_NE(error.find("already down"), std::string::npos);

    for (const char* json : {R"({"to": [1, 2], "frames": 0})", R"({"to": [1, 2], "frames": 1e10})"}) {
        EXPECT_FALSE(Run(ScenarioInput::Drag, json)) << json;
        EXPECT_NE(error.find("whole number from 1"), std::string::npos) << json << ": " << error;
    }

    // While a spread drag still has moves to come, the finger takes no second path and no release.
    ASSERT_TRUE(Run(ScenarioInput::Drag, R"({"to": [31, 2], "frames": 3})")) << error;
    // A further drag is refused whether it is spread over frames or not.
    for (const char* json : {R"({"to": [1, 50], "frames": 2})", R"({"to": [1, 50]})"}) {
        EXPECT_FALSE(Run(ScenarioInput::Drag, json)) << json;
        EXPECT_NE(error.find("still being dragged"), std::string::npos) << json << ": " << error;
    }
    EXPECT_FALSE(Run(ScenarioInput::Release, "{}"));
    EXPECT_NE(error.find("still being dragged"), std::string::npos) << error;
    std::vector<float> xs;
    for (int i = 0; i < 3; ++i) {
        Frame();
        xs.push_back(Input::GetTouch(0).position.x);
    }
    // 30 pixels in three frames is 10 a frame from x = 1; the refused steps have not altered the
    // path.
    EXPECT_EQ(xs, (std::vector<float>{11, 21, 31}));
    // The last move has been delivered, so the finger is free to lift.
    EXPECT_TRUE(Run(ScenarioInput::Release, "{}")) << error;
}
