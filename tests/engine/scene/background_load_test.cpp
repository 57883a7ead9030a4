// Background scene loads: the work spread over frames in order (parse, objects, fields, preloads,
// the navigation mesh), progress that rises through it to 0.9, and activation bringing it to 1.

#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Preload.h"
#include "engine/core/Scene.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshLibrary.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Loads small scenes written to a temporary folder, spread over frames as thinly as possible, and
// checks what has and has not happened at each stage. A test component notes its preloads and
// wakes in one shared journal, which the tests count. The fixture starts in scene 0; a test may
// rewrite the file of scene 1, starts loading it, usually holds activation back until progress
// rests at 0.9, and then lets it go. The hold must be set before the first step, or the new scene
// could take over before it is looked at.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

/// Writes "label:Preload" and "label:Awake" to the journal; `shift` moves its object when it wakes.
class Baked : public Component, public Preloadable {
public:
    std::string label;
    glm::vec3 shift{0};
    void Preload() override { Journal().push_back(label + ":Preload"); }
    void Awake() override {
        Journal().push_back(label + ":Awake");
        // Moving only on waking makes the scene differ from what the navigation mesh was built
        // from ahead of activation.
        transform().SetPosition(transform().Position() + shift);
    }
    // Ties the keys in the scene files to the members; a value of the wrong kind, such as "up" for
    // the shift, fails the load.
    static void Fields(FieldTable<Baked>& t) { t.Add("label", &Baked::label).Add("shift", &Baked::shift); }
};

// Matches the end of each line, so ":Awake" counts every label, an empty one included.
int Count(const std::string& suffix) {
    int n = 0;
    for (const std::string& line : Journal()) n += line.ends_with(suffix);
    return n;
}

/// A scene of `objects` baked objects (every third one inactive), a baked template, a walkable
/// floor round the origin that `floorShift` moves when it wakes, and a walkable floor far away
/// under an inactive group.
std::string BigScene(int objects, float floorShift = 0) {
    std::string text = R"({"templates": [{"name": "Spark", "components": [{"type": "Baked", "label": "template"}]}],
        "objects": [
          {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]},
             {"type": "NavWalkable"}, {"type": "Baked", "label": "floor", "shift": [)" +
                       std::to_string(floorShift) + R"(, 0, 0]}]},
          {"name": "Group", "active": false, "children": [{"name": "Far", "position": [100, -0.5, 0],
             "components": [{"type": "BoxCollider", "size": [20, 1, 20]}, {"type": "NavWalkable"}]}]})";
    // Numbers 2, 5, 8 and so on are inactive: of 30 objects 10 sleep and 20 wake.
    for (int i = 0; i < objects; ++i)
        text += R"(, {"name": "O)" + std::to_string(i) + R"(", "active": )" + (i % 3 == 2 ? "false" : "true") +
                R"(, "components": [{"type": "Baked", "label": "o)" + std::to_string(i) + R"(", "shift": [0, 0, 0]}]})";
    return text + "]}";
}

class BackgroundLoad : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene files name the type, so it has to be known before any of them is loaded.
        TypeRegistry::Register<Baked>("Baked");
        // The journal is static and would still hold the lines of the test before.
        Journal().clear();
        // The scene being left has a walkable floor of its own, high up.
        Write("zero.json", R"({"objects": [{"name": "Loading", "position": [0, 9.5, 0],
            "components": [{"type": "BoxCollider", "size": [20, 1, 20]}, {"type": "NavWalkable"}]}]})");
        Write("one.json", BigScene(30));
        Scenes().SetBuildList({dir.File("zero.json"), dir.File("one.json")});
        // The smallest share of work a frame, so that the tests can see the states in between.
        Scenes().loadStepsPerFrame = 1;
        ASSERT_TRUE(Scenes().LoadSceneNow(0));
        // Gets the first frame of scene 0 over with before a test takes its starting counts.
        engine.Step(0.02f);
    }
    static SceneManager& Scenes() { return SceneManager::Get(); }
    void Write(const std::string& name, const std::string& text) { test::TempFolder::WriteAll(dir.File(name), text); }
    /// Steps until the load reaches 0.9 (activation held back); false when it never does.
    bool LoadUntilReady(SceneLoadOperation& op) {
        // The limit keeps a stuck load from hanging the test, and a load that fails ends the loop
        // through IsDone. The caller must have held activation back.
        for (int i = 0; i < 10000 && op.Progress() < 0.9f && !op.IsDone(); ++i) engine.Step(0.02f);
        return op.Progress() >= 0.9f && !op.IsDone();
    }
    // Declared before the engine and so destroyed after it: the folder outlasts everything that
    // might read from it.
    test::TempFolder dir{"fl_background_load"};
    Engine engine;
};

TEST_F(BackgroundLoad, ProgressOnlyRisesAndReachesNinetyPercentOnlyOnceEveryPartOfTheWorkIsDone) {
    // The count belongs to one mesh shared by all scenes, so only the difference from here on says
    // anything about this load.
    const int navBuilds = NavMesh::Get().BuildCount();
    auto op = Scenes().LoadSceneAsync(1);
    op->allowSceneActivation = false;
    const int preloads = 30 + 2;  // every baked object, active or not, the floor and the template
    float last = 0;
    int rises = 0;
    bool sawWorkLeftBelowNinety = false;
    for (int frame = 0; frame < 10000 && op->Progress() < 0.9f; ++frame) {
        engine.Step(0.02f);
        ASSERT_GE(op->Progress(), last) << "frame " << frame;
        rises += op->Progress() > last;
        last = op->Progress();
        // Turns true at a frame below 0.9 that still has a preload or the navigation mesh to do,
        // and stays true. The checks after the loop add that nothing is left at 0.9.
        if (last < 0.9f) sawWorkLeftBelowNinety |= Count(":Preload") < preloads || NavMesh::Get().BuildCount() == navBuilds;
        ASSERT_EQ(Count(":Awake"), 0) << "nothing wakes before activation";
    }
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_TRUE(sawWorkLeftBelowNinety);
    // The 30 numbered objects bring two fields each. Progress that moved once per object would
    // rise far fewer than 60 times.
    EXPECT_GT(rises, 60) << "the bar moves with each object and field, not in a few jumps";
    EXPECT_EQ(Count(":Preload"), preloads) << "at 0.9 every component is preloaded";
    EXPECT_EQ(NavMesh::Get().BuildCount(), navBuilds + 1) << "and the navigation mesh built ahead";
    EXPECT_NE(GameObject::Find("/Loading"), nullptr) << "the old scene stays until activation";

    for (int i = 0; i < 3; ++i) engine.Step(0.02f);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f) << "activation is held back";
    op->allowSceneActivation = true;
    engine.Step(0.02f);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(GameObject::Find("/Loading"), nullptr);
    ASSERT_NE(GameObject::Find("/O0"), nullptr);
    // Only the objects that are active woke, each after its preload.
    EXPECT_EQ(Count(":Awake"), 1 + 20);
    // A line that is not there is found at the end of the journal, so a missing preload fails this
    // check too.
    const auto& j = Journal();
    EXPECT_LT(std::find(j.begin(), j.end(), "o0:Preload"), std::find(j.begin(), j.end(), "o0:Awake"));
}

TEST_F(BackgroundLoad, MeshesAndClipsTheSceneUsesAreMadeBeforeActivationEvenOnObjectsThatStayAsleep) {
    // Static so that the generators, which capture nothing, can count in them; they are therefore
    // set to zero by hand.
    static int meshesMade, clipsMade;
    meshesMade = clipsMade = 0;
    MeshLibrary::AddGenerator("test/staged_mesh", [] {
        ++meshesMade;
        return Mesh::Cube();
    });
    AudioClipLibrary::AddGenerator("test/staged_clip", [] {
        ++clipsMade;
        return AudioClip::FromFloat("test/staged_clip", 48000, 1, std::vector<float>(480, 0.5f));
    });
    // The parent is inactive, so neither it nor its child wakes: the mesh and the clip can only
    // come from the load itself.
    Write("one.json", R"({"objects": [{"name": "Hidden", "active": false,
        "components": [{"type": "MeshFilter", "primitive": "test/staged_mesh"}],
        "children": [{"name": "Speaker", "components": [{"type": "AudioSource", "clip": "test/staged_clip"}]}]}]})");
    auto op = Scenes().LoadSceneAsync(1);
    op->allowSceneActivation = false;
    ASSERT_TRUE(LoadUntilReady(*op));
    EXPECT_EQ(meshesMade, 1);
    EXPECT_EQ(clipsMade, 1);

    op->allowSceneActivation = true;
    for (int i = 0; i < 3 && !op->IsDone(); ++i) engine.Step(0.02f);
    ASSERT_TRUE(op->IsDone());
    const GameObject* hidden = GameObject::Find("/Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->ActiveSelf());
    // Compares pointers: the component holds the library's own mesh. The count below is read after
    // this lookup, so it also shows that looking it up makes no second one.
    EXPECT_EQ(hidden->GetComponent<MeshFilter>()->GetMesh(), MeshLibrary::Get("test/staged_mesh"));
    EXPECT_EQ(meshesMade, 1) << "made once, shared";
}

TEST_F(BackgroundLoad, TheNavigationMeshIsBuiltAheadFromWhatWillBeActiveAndAgainOnlyWhenTheSceneDiffersOnceAwake) {
    struct Case {
        float floorShift;  // moved by its own Awake: the mesh built ahead no longer fits
        int buildsAfterActivation;
    };
    for (const Case c : {Case{0, 0}, Case{30, 1}}) {
        SCOPED_TRACE(c.floorShift);
        Write("one.json", BigScene(3, c.floorShift));
        // The second case starts with scene 1 active from the first, so scene 0 and its floor have
        // to be brought back.
        ASSERT_TRUE(Scenes().LoadSceneNow(0));
        engine.Step(0.02f);
        NavMesh& nav = NavMesh::Get();
        glm::vec3 onMesh;
        // The old floor is centred at 9.5 and is 1 high, so its top is at y = 10, too far above
        // the new floor at 0 to be taken for it.
        ASSERT_TRUE(nav.SamplePosition({0, 10, 0}, onMesh)) << "the old scene's floor";

        auto op = Scenes().LoadSceneAsync(1);
        op->allowSceneActivation = false;
        ASSERT_TRUE(LoadUntilReady(*op));
        // Taken after the build ahead of time, so the difference below is what activation itself
        // adds.
        const int builds = nav.BuildCount();
        EXPECT_TRUE(nav.SamplePosition({0, 10, 0}, onMesh)) << "the live mesh stays until activation";
        op->allowSceneActivation = true;
        for (int i = 0; i < 5; ++i) engine.Step(0.02f);
        ASSERT_TRUE(op->IsDone());

        EXPECT_EQ(nav.BuildCount(), builds + c.buildsAfterActivation);
        EXPECT_FALSE(nav.SamplePosition({0, 10, 0}, onMesh)) << "the old floor is gone";
        // With a shift of 30 the floor covers x from 20 to 40, while the mesh built ahead covered
        // about -10 to 10: this point is found only after a new build.
        EXPECT_TRUE(nav.SamplePosition({c.floorShift, 0, 0}, onMesh)) << "the new floor where it stands";
        EXPECT_FALSE(nav.SamplePosition({100, 0, 0}, onMesh)) << "the far floor's group is inactive";
    }
}

TEST_F(BackgroundLoad, AFileThatFailsToBuildEndsTheLoadWithItsNamedErrorAndLeavesTheSceneAsItWas) {
    // Three ways to fail: an unknown component, a field of the wrong kind and a wrong shape at the
    // top. In the first two a good object comes before the bad one, so the load has already taken
    // something in when it stops.
    struct Case {
        const char* json;
        std::string error;
    } cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Baked"}]}, {"name": "B", "components": [{"type": "Foo"}]}]})",
         dir.File("bad.json") + ": unknown component \"Foo\" at /B"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Baked", "label": "a"}]},
            {"name": "B", "children": [{"name": "C", "components": [{"type": "Baked", "shift": "up"}]}]}]})",
         dir.File("bad.json") + ": field \"shift\" "},
        {R"({"objects": {"name": "A"}})", dir.File("bad.json") + ": \"objects\" expects an array"},
    };
    Scenes().SetBuildList({dir.File("zero.json"), dir.File("bad.json")});
    // Counted beforehand to show that no half-built object stays behind in the live scene.
    const size_t objects = engine.ActiveScene().ObjectCount();
    for (const Case& c : cases) {
        Write("bad.json", c.json);
        test::LogCapture log;
        // Activation is not held back here, so nothing but the failure keeps the old scene in
        // place.
        auto op = Scenes().LoadSceneAsync(1);
        for (int i = 0; i < 1000 && !op->IsDone(); ++i) engine.Step(0.02f);
        ASSERT_TRUE(op->GetStatus().IsFailed()) << c.json;
        // Searching backwards from position 0 can only match at the start, so this is a test for a
        // prefix; the second case gives just the beginning of its message.
        EXPECT_EQ(op->GetStatus().Message().rfind(c.error, 0), 0u) << op->GetStatus().Message();
        EXPECT_EQ(log.Count({"scene", c.error}), 1);
        // The good object ahead of the bad one is not preloaded either, so preloading waits until
        // the whole file has been built. The journal is not cleared between cases, so this covers
        // the earlier ones as well.
        EXPECT_EQ(Count(":Preload"), 0) << "nothing of a bad file is preloaded";
        EXPECT_NE(GameObject::Find("/Loading"), nullptr);
        EXPECT_EQ(engine.ActiveScene().ObjectCount(), objects);
        EXPECT_EQ(Scenes().ActiveSceneIndex(), 0);
    }
}

}  // namespace
