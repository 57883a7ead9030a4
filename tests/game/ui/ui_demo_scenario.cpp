// The interface demo played by the headless runner: a drag of the stage carousel past both limits
// and presses of a card and of the back button, all through input and the interface model.

#include "app/runner/HeadlessRunner.h"
#include "engine/core/Value.h"
#include "tests/support/JsonText.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using engine::Value;

namespace {

// Plays a scripted scenario without a window, has the runner write labelled snapshots to a
// temporary file, and checks that file once the run is over. Snapshot picks the moment by its
// label, giving null for an unknown one, and Field then reads one property of one object. The
// labels used must match those in the scenario file.
const Value* Snapshot(const Value& dump, const std::string& label) {
    for (const Value& s : dump.Find("snapshots")->AsArray())
        if (*s.Find("label") == Value(label)) return &s;
    return nullptr;
}

// Each lookup is dereferenced unchecked, so the object path and the field must exist in the
// snapshot.
const Value& Field(const Value& snapshot, const std::string& path, const std::string& field) {
    return *snapshot.Find("objects")->Find(path)->Find(field);
}

}  // namespace

TEST(UiDemoScenario, ADragSnapsTheCarouselToItsLimitsAndPressesReachTheBoundOperations) {
    // The runner's types are registered before the run loads the scene.
    app::RegisterRunnerTypes();
    const std::string source = FL_SOURCE_DIR;
    const test::TempFolder folder("ui_demo");
    app::RunOptions options;
    options.buildList = {source + "/content/scenes/ui_demo.json"};
    options.scenarioFile = source + "/content/scenarios/ui_demo.json";
    options.dumpFile = folder.File("dump.json");
    options.quiet = true;
    const app::RunResult result = app::RunHeadless(options);
    ASSERT_TRUE(result.ok) << result.error;

    Value dump;
    std::string error;
    ASSERT_TRUE(test::ReadDump(options.dumpFile, dump, error)) << error;

    const Value* held = Snapshot(dump, "held past the left limit");
    ASSERT_TRUE(held);
    EXPECT_EQ(*held->Find("timeScale"), Value(0));  // the carousel pauses the game
    EXPECT_EQ(Field(*held, "/Canvas/Stages", "CarouselView.drag"), Value(true));
    // The left limit is x = 0, so a value above 100 means the content is being held beyond it.
    EXPECT_GT(Field(*held, "/Canvas/Stages/Content", "localPosition").AsArray()[0].AsNumber(), 100);

    const Value* left = Snapshot(dump, "snapped to the left limit");
    ASSERT_TRUE(left);
    EXPECT_EQ(Field(*left, "/Canvas/Stages/Content", "localPosition"), Value(Value::Array{0, 0, 0}));

    const Value* right = Snapshot(dump, "snapped to the right limit");
    ASSERT_TRUE(right);
    // The right limit is x = -600. Snapping lands exactly on a limit, hence equality here and not
    // a tolerance.
    EXPECT_EQ(Field(*right, "/Canvas/Stages/Content", "localPosition"), Value(Value::Array{-600, 0, 0}));
    // The card reached at this limit is drawn enlarged.
    EXPECT_GT(Field(*right, "/Canvas/Stages/Content/Card2", "localScale").AsArray()[0].AsNumber(), 1.2);
    EXPECT_EQ(Field(*right, "/Canvas/Status", "Text.text"), Value("Choose a stage"));  // dragging is no click

    const Value* pressed = Snapshot(dump, "card 3 pressed");
    ASSERT_TRUE(pressed);
    EXPECT_EQ(Field(*pressed, "/Canvas/Status", "Text.text"), Value("Card 3 pressed"));

    const Value* end = Snapshot(dump, "end");
    ASSERT_TRUE(end);
    EXPECT_EQ(Field(*end, "/Canvas/Stages", "activeSelf"), Value(false));  // Back hid the carousel
    // Leaving the carousel gives back the time scale that was 0 in the first snapshot.
    EXPECT_EQ(*end->Find("timeScale"), Value(1));
}
