/*
 * Checks how an animator controller is built from JSON, both from a parsed value and from a file,
 * and how an Animator picks one up. Faulty layouts go through the JSON parser and then FromValue,
 * which must fail with a message pointing at the fault. The file cases write small controllers
 * into temporary folders and tell by a state's name which file was read. Cases that need an
 * Animator make an Engine first, then the object, and let activation or a frame step trigger the
 * loading.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/json/JsonValue.h"
#include "tests/support/AnimTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using engine::AnimatorController;
using engine::GameObject;

namespace {

// One faulty layout and a piece of text its error message must contain, usually the offending name
// or value.
struct BadController {
    const char* json;
    const char* errorMentions;
};

TEST(AnimatorControllerFile, RejectsAFaultyLayoutAndSaysWhatIsWrong) {
    // The text is well-formed JSON throughout; the fault lies in its meaning. In the "late" row,
    // for instance, an event at 1.5 lies outside a clip of length 1, and the message must name
    // that event.
    const BadController cases[] = {
        {R"({"states": []})", "at least one state"},
        {R"({"states": [{"name": "A", "clip": "Missing"}]})", "Missing"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "\"B\""},
        {R"({"parameters": [{"name": "p", "type": "double"}], "states": [{"name": "A"}]})", "double"},
        {R"({"parameters": [{"name": "p"}, {"name": "p"}], "states": [{"name": "A"}]})", "used twice"},
        {R"({"clips": [{"name": "c", "length": 0}], "states": [{"name": "A"}]})", "length"},
        {R"({"clips": [{"name": "c", "length": 1, "events": [{"time": 1.5, "name": "late"}]}], "states": [{"name": "A"}]})", "late"},
        {R"({"clips": [{"name": "c", "tracks": [{"part": "Tail", "keys": []}]}], "states": [{"name": "A"}]})", "Tail"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": ["*"], "to": "Nowhere", "hasExitTime": true}]})", "Nowhere"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": ["B"], "to": "A", "hasExitTime": true}]})", "\"B\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": ["*"], "to": "A", "conditions": [{"parameter": "x"}]}]})", "\"x\""},
        {R"({"parameters": [{"name": "x", "type": "bool"}], "states": [{"name": "A"}],
             "transitions": [{"from": ["*"], "to": "A", "conditions": [{"parameter": "x", "mode": "bigger"}]}]})", "bigger"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": ["*"], "to": "A"}]})", "condition or an exit time"},
        {R"({"states": [{"name": "A"}], "transitions": [{"fromTag": "none", "to": "A", "hasExitTime": true}]})", "no state"},
        {R"({"states": [{"name": "A", "colour": "red"}]})", "colour"},
        {R"([1, 2])", "JSON object"},
    };
    for (const BadController& c : cases) {
        const engine::Result<engine::Value> doc = engine::ParseJson(c.json);
        // A row that doesn't parse would fail for the wrong reason, so it ends the test here,
        // before the value is dereferenced.
        ASSERT_TRUE(doc) << c.json << ": " << doc.Message();
        auto built = AnimatorController::FromValue(*doc, "bad");
        EXPECT_TRUE(built.GetStatus().IsFailed()) << c.json;
        // Some expected texts include the quotation marks, as in "\"B\"", because a bare B could
        // match by chance elsewhere in the message.
        EXPECT_NE(built.Message().find(c.errorMentions), std::string::npos) << c.json << " gave: " << built.Message();
    }
}

TEST(AnimatorControllerFile, AMissingFileIsAnErrorNamingThePath) {
    auto loaded = AnimatorController::Load("anim/no-such-controller.json");
    EXPECT_FALSE(loaded.HasValue());
    EXPECT_NE(loaded.Message().find("no-such-controller.json"), std::string::npos) << loaded.Message();
}

TEST(AnimatorControllerFile, RelativePathsStartAtTheContentFolderSetAtRunTime) {
    // Both folders hold the same relative path with different state names, so the name alone shows
    // which folder was used.
    test::TempFolder first("fl_content"), second("fl_content");
    std::filesystem::create_directories(first.File("anim"));
    std::filesystem::create_directories(second.File("anim"));
    test::TempFolder::WriteAll(first.File("anim/guard.json"), R"({"states": [{"name": "Watch"}]})");
    test::TempFolder::WriteAll(second.File("anim/guard.json"), R"({"states": [{"name": "Sleep"}]})");
    engine::Engine engine;
    engine::Application::SetContentFolder(first.Path());
    GameObject* guard = GameObject::Create("guard");
    // The object is inactive while the component is added, so the controller path is in place
    // before activation loads it.
    guard->SetActive(false);
    auto* animator = guard->AddComponent<engine::Animator>();
    animator->controller = "anim/guard.json";
    guard->SetActive(true);
    EXPECT_EQ(animator->CurrentStateName(), "Watch");

    // The added slash checks that a folder ending in one still joins correctly with a relative
    // path.
    engine::Application::SetContentFolder(second.Path() + "/");
    auto other = AnimatorController::Load("anim/guard.json");
    ASSERT_TRUE(other) << other.Message();
    EXPECT_EQ((*other)->States()[0].name, "Sleep") << "another folder, another file";
    // The content folder is still the second one, whose file of that name would give "Sleep".
    auto absolute = AnimatorController::Load(first.File("anim/guard.json"));
    ASSERT_TRUE(absolute) << absolute.Message();
    EXPECT_EQ((*absolute)->States()[0].name, "Watch") << "an absolute path ignores the folder";
}

TEST(AnimatorControllerFile, AnAnimatorNamingNoControllerLoadsNothingAndSaysNothing) {
    engine::Engine engine;
    // Capturing starts once the engine exists, so what its construction may log doesn't count.
    test::LogCapture log;
    auto* animator = GameObject::Create("prop")->AddComponent<engine::Animator>();
    engine.Step(0.1f);
    EXPECT_EQ(animator->Controller(), nullptr);
    // The message is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

}  // namespace
