/*
 * Turns JSON scene text into live objects and checks that a load which fails leaves the scene as
 * it was. The first two tests call SceneLoader::LoadDocument on the active scene; the Scenes
 * fixture goes through SceneManager with a build list of files on disk, and covers loads that
 * happen at once, at the end of a frame and in the background. Hearts is the component the JSON
 * names, so RegisterHearts has to run before such a load. Results are then looked up by path: "/"
 * leads to scene objects, "#" to templates.
 */
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/JsonText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

using namespace engine;

namespace {

// Mixes a number, an enum, a vector, handles to objects and to a component, and a list of nested
// records, so that one load passes through all these conversions.
class Hearts : public Component {
public:
    struct Slot {
        std::string name;
        float weight = 1;
        static void Fields(FieldTable<Slot>& t) { t.Add("name", &Slot::name).Add("weight", &Slot::weight); }
    };
    enum class Mode { Calm, Angry };
    // The defaults differ from kGood (3 against 10, Calm against Angry), so a field the loader did
    // not write shows up in the checks.
    int fullHp = 3;
    Mode mode = Mode::Calm;
    glm::vec3 offset{0};
    std::vector<Handle<GameObject>> icons;
    // A handle to a component, although the JSON gives an object path: the loader has to find the
    // Hearts on the object named.
    Handle<Hearts> twin;
    Handle<GameObject> prefab;
    std::vector<Slot> slots;
    bool awakeSawFields = false;
    // Runs during the load. kGood gives 10 where the default is 3, so true means the fields were
    // already written when Awake was called.
    void Awake() override { awakeSawFields = fullHp == 10; }
    static void Fields(FieldTable<Hearts>& t) {
        t.Add("fullHp", &Hearts::fullHp).Add("mode", &Hearts::mode).Add("offset", &Hearts::offset).Add("icons", &Hearts::icons)
            .Add("twin", &Hearts::twin).Add("prefab", &Hearts::prefab).Add("slots", &Hearts::slots);
    }
};
void RegisterHearts() { TypeRegistry::Register<Hearts>("Hearts"); }

// The Hearts object refers to Icon, which comes after it in the file, so references can be
// resolved only once the later objects exist. The template's prefab names the template itself,
// which the first test uses to check a copy.
const char* kGood = R"({
  "templates": [ { "name": "Decal", "tag": "Fx", "components": [ { "type": "Hearts", "prefab": "#Decal" } ] } ],
  "objects": [
    { "name": "Canvas", "layer": "Ignore Raycast", "position": [1, 2, 3], "rotation": [0, 90, 0],
      "children": [
        { "name": "Hearts", "components": [ { "type": "Hearts", "fullHp": 10, "mode": 1, "offset": [0, 1, 0],
            "icons": ["/Canvas/Icon", "/Canvas"], "twin": "/Canvas/Icon", "prefab": "#Decal",
            "slots": [ { "name": "a", "weight": 2 } ] } ] },
        { "name": "Icon", "active": false, "components": [ { "type": "Hearts", "enabled": false } ] }
      ] }
  ]
})";

TEST(SceneLoader, BuildsObjectsComponentsAndReferencesFromTheFile) {
    RegisterHearts();
    Engine engine;
    // The last argument is the name that error messages begin with; the text itself comes from
    // memory.
    const Status loaded = SceneLoader::LoadDocument(engine.ActiveScene(), test::Json(kGood), "good.json");
    ASSERT_TRUE(loaded) << loaded.Message();
    GameObject* canvas = GameObject::Find("/Canvas");
    ASSERT_NE(canvas, nullptr);
    // The file gives the layer by name, "Ignore Raycast", and the object holds its index, 2.
    EXPECT_EQ(canvas->layer, 2);
    EXPECT_EQ(canvas->transform.Position(), glm::vec3(1, 2, 3));
    auto* hearts = GameObject::Find("/Canvas/Hearts")->GetComponent<Hearts>();
    GameObject* icon = GameObject::Find("/Canvas/Icon");
    EXPECT_TRUE(hearts->awakeSawFields) << "fields are set before Awake";
    // An enum is stored as its number: 1 is the second enumerator.
    EXPECT_EQ(hearts->mode, Hearts::Mode::Angry);
    EXPECT_EQ(hearts->offset, glm::vec3(0, 1, 0));
    ASSERT_EQ(hearts->icons.size(), 2u);
    EXPECT_EQ(hearts->icons[0].Get(), icon);
    EXPECT_EQ(hearts->icons[1].Get(), canvas);
    EXPECT_EQ(hearts->twin.Get(), icon->GetComponent<Hearts>());
    EXPECT_EQ(hearts->prefab.Get(), GameObject::Find("#Decal"));
    EXPECT_EQ(hearts->slots.at(0).weight, 2);
    // Icon is inactive and its component disabled, yet both were found above, by path and as the
    // target of twin.
    EXPECT_FALSE(icon->ActiveSelf());
    EXPECT_FALSE(icon->GetComponent<Hearts>()->Enabled());

    // A copy of the template points at itself, not at the template.
    GameObject* copy = GameObject::Instantiate(*GameObject::Find("#Decal"));
    EXPECT_EQ(copy->tag, "Fx");
    EXPECT_EQ(copy->GetComponent<Hearts>()->prefab.Get(), copy);
}

TEST(SceneLoader, ABadFileNeverLoadsHalfAndTheErrorNamesFileObjectAndField) {
    RegisterHearts();
    struct Case {
        const char* json;
        // Compared as a whole: file name, fault, then the object's path. List positions count from
        // 0, so with icons ["/Boss","/Nowhere"] the entry that fails is [1].
        const char* error;
    } cases[] = {
        {R"({"objects":[{"name":"Canvas","children":[{"name":"Hearts","components":[{"type":"Foo"}]}]}]})",
         "bad.json: unknown component \"Foo\" at /Canvas/Hearts"},
        {R"({"objects":[{"name":"Boss","components":[{"type":"Hearts","fullHp":"lots"}]}]})",
         "bad.json: field \"fullHp\" expects a number at /Boss (component Hearts)"},
        {R"({"objects":[{"name":"Boss","components":[{"type":"Hearts","fullHp":1.5}]}]})",
         "bad.json: field \"fullHp\" expects a whole number at /Boss (component Hearts)"},
        {R"({"objects":[{"name":"Boss","components":[{"type":"Hearts","icons":["/Boss","/Nowhere"]}]}]})",
         "bad.json: field \"icons\" [1] names no object: \"/Nowhere\" at /Boss (component Hearts)"},
        {R"({"objects":[{"name":"Boss","components":[{"type":"Hearts","speed":1}]}]})",
         "bad.json: unknown field \"speed\" at /Boss (component Hearts)"},
        {R"({"objects":[{"name":"Boss","layer":"Nope"}]})", "bad.json: \"layer\" names no layer at /Boss"},
        {R"({"objects":[{"name":"A"},{"position":[0,0,0]}]})", "bad.json: an object under / has no \"name\" string"},
        {R"({"templates":[{"name":"T","components":[{"type":"Hearts","slots":[{"weight":"x"}]}]}]})",
         "bad.json: field \"slots\" [0] field \"weight\" expects a number at #T (component Hearts)"},
    };
    for (const Case& c : cases) {
        // A new engine for each case, so what one failing load might leave behind cannot blur the
        // counts of the next.
        Engine engine;
        Scene& scene = engine.ActiveScene();
        size_t before = scene.ObjectCount();
        const Status loaded = SceneLoader::LoadDocument(scene, test::Json(c.json), "bad.json");
        EXPECT_FALSE(loaded);
        EXPECT_EQ(loaded.Message(), c.error);
        EXPECT_EQ(scene.ObjectCount(), before) << c.json;
        // Templates hang under a root of their own, so the last case, which fails inside #T, needs
        // this check beside the one on Roots().
        EXPECT_EQ(scene.Templates().ChildCount(), 0) << c.json;
        EXPECT_TRUE(scene.Roots().empty()) << c.json;
    }
}

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterHearts();
        Write("zero.json", R"({"objects":[{"name":"Loading"}]})");
        Write("one.json", kGood);
        Write("broken.json", R"({"objects":[{"name":"X","components":[{"type":"Foo"}]}]})");
        // Build index 0 is a scene with the single object Loading, 1 is kGood, and 2 parses as
        // JSON but names an unknown component.
        SceneManager::Get().SetBuildList({dir.File("zero.json"), dir.File("one.json"), dir.File("broken.json")});
    }
    void Write(const std::string& name, const std::string& text) { test::TempFolder::WriteAll(dir.File(name), text); }
    test::TempFolder dir{"fl_scenes"};
    // Declared after dir, so it ends first; an engine that ends waits for a background read still
    // in flight, which may be using the folder's files.
    Engine engine;
};

TEST_F(Scenes, LoadByIndexHappensAtTheEndOfTheFrameAndKeepsObjectsMarkedToSurvive) {
    ASSERT_TRUE(SceneManager::Get().LoadSceneNow(0));
    GameObject* kept = GameObject::Create("Kept");
    GameObject::DontDestroyOnLoad(kept);
    // A handle rather than a pointer, because it turns false when its object is destroyed and can
    // still be asked after the scene has gone.
    Handle<GameObject> loading(GameObject::Find("/Loading"));
    ASSERT_TRUE(SceneManager::Get().LoadScene(1));
    // LoadScene has only queued the change: the old object lives until Step reaches the end of the
    // frame.
    EXPECT_TRUE(loading);
    engine.Step(0.016f);
    EXPECT_FALSE(loading);
    EXPECT_EQ(SceneManager::Get().ActiveSceneIndex(), 1);
    EXPECT_NE(GameObject::Find("/Canvas/Hearts"), nullptr);
    EXPECT_EQ(GameObject::Find("/Kept"), kept);

    EXPECT_FALSE(SceneManager::Get().LoadSceneNow(2)) << "a broken scene is refused";
    EXPECT_EQ(SceneManager::Get().ActiveSceneIndex(), 1) << "and the current one stays";
}

TEST_F(Scenes, ALoadOfAnIndexOutsideTheBuildListIsRefusedWithALogLine) {
    ASSERT_TRUE(SceneManager::Get().LoadSceneNow(1));
    test::LogCapture log;
    // Three files make 0 to 2 the valid indices, so 3 is the first past the end and -1 the first
    // below the start.
    for (int index : {3, -1}) {
        const std::string line = "no scene with build index " + std::to_string(index);
        EXPECT_FALSE(SceneManager::Get().LoadScene(index)) << index;
        EXPECT_EQ(log.Count({"scene", line}), 1) << "at once, not at the end of the frame";
    }
    // A frame is run to show that neither refused load was left in the queue.
    engine.Step(0.016f);
    EXPECT_EQ(SceneManager::Get().ActiveSceneIndex(), 1);
}

TEST_F(Scenes, ABackgroundLoadReportsProgressAndWaitsForActivation) {
    ASSERT_TRUE(SceneManager::Get().LoadSceneNow(0));
    auto op = SceneManager::Get().LoadSceneAsync(1);
    // Cleared before the first Step, as otherwise a finished read could activate the scene while
    // the loop below still waits for 0.9.
    op->allowSceneActivation = false;
    float last = 0;
    // Progress stops at 0.9 while activation is held back, which ends the loop. The limit of 5000
    // rounds of at least 1 ms makes a load that gets stuck fail the test instead of hanging it.
    for (int i = 0; i < 5000 && op->Progress() < 0.9f; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the file is read on a worker thread
        engine.Step(0.016f);
        EXPECT_GE(op->Progress(), last);
        last = op->Progress();
    }
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    engine.Step(0.016f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_NE(GameObject::Find("/Loading"), nullptr) << "the old scene stays until activation";
    op->allowSceneActivation = true;
    // The swap takes place inside this step: progress goes to 1, the new scene's objects appear
    // and the old ones are gone.
    engine.Step(0.016f);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_NE(GameObject::Find("/Canvas"), nullptr);
    EXPECT_EQ(GameObject::Find("/Loading"), nullptr);
}

TEST_F(Scenes, AFailedBackgroundReadEndsWithItsErrorAndLeavesTheSceneAlone) {
    ASSERT_TRUE(SceneManager::Get().LoadSceneNow(0));
    Write("torn.json", R"({"objects":[)");
    // Replaces the fixture's list once scene 0 is active. Index 0 is now a file that does not
    // exist and index 1 one that stops inside an array, so one read fails at opening and the other
    // at parsing.
    SceneManager::Get().SetBuildList({dir.File("missing.json"), dir.File("torn.json")});
    struct Case {
        int index;
        std::string error;
    };
    for (const Case& c : {Case{0, "cannot open " + dir.File("missing.json")}, Case{1, dir.File("torn.json") + ": "}}) {
        auto op = SceneManager::Get().LoadSceneAsync(c.index);
        // A failed load also counts as done, so IsDone ends the wait in both cases.
        for (int i = 0; i < 5000 && !op->IsDone(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine.Step(0.016f);
        }
        EXPECT_TRUE(op->GetStatus().IsFailed());
        // rfind from position 0 can match only at the very start, so c.error is tested as a prefix
        // and the parser's own words after the file name stay open.
        EXPECT_EQ(op->GetStatus().Message().rfind(c.error, 0), 0u) << op->GetStatus().Message();
        EXPECT_NE(GameObject::Find("/Loading"), nullptr);
    }
}

TEST(BackgroundLoads, AnEngineEndingWhileFailingReadsAreInFlightLeavesNothingBehind) {
    test::TempFolder folder("fl_scenes");
    const std::string slow = folder.File("slow.json");
    // A named pipe acts as a slow file: opening it for reading blocks until a writer opens it too,
    // which keeps the worker busy for as long as the test needs.
    ASSERT_EQ(::mkfifo(slow.c_str(), 0600), 0);
    // Once the worker has the pipe open, the writer gives the engine time to end (it waits for the
    // worker), then writes text that fails to parse. Without a reader it gives up, so nothing hangs.
    std::thread writer([&] {
        int fd = -1;
        for (int i = 0; i < 5000 && fd < 0; ++i) {
            // With O_NONBLOCK a pipe cannot be opened for writing until someone has it open for
            // reading, so success here means the worker has reached the file.
            fd = ::open(slow.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (fd < 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(::write(fd, "{ broken", 8), 8);
        ::close(fd);
    });
    {
        // The engine lives only in this block, so its destructor runs while the second load is
        // still held up by the pipe.
        Engine engine;
        SceneManager::Get().SetBuildList({folder.File("missing.json"), slow});
        SceneManager::Get().LoadSceneAsync(0);
        SceneManager::Get().LoadSceneAsync(1);
    }
    // Joined before slow and folder go out of scope, since the thread uses the path; destroying a
    // std::thread that was not joined would end the program.
    writer.join();
}

}  // namespace
