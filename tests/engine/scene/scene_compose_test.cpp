/*
 * Builds small content folders on disk and loads scenes that are composed from prefabs, variants
 * of prefabs and stage parts. Squad supplies plain fields and references, so the tests can see
 * both which value won and which object a path reached. The Composition fixture registers Squad,
 * creates the folders and writes the scene text; each load then goes through SceneLoader::LoadFile
 * into a new engine. One test checks a scene that composes correctly, and the other checks that
 * each faulty one gives a single exact error and leaves the scene without roots.
 */
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

// Covers the kinds of field that composition has to handle: numbers to override, a reference to an
// object, a reference to a component, and a list of references. The default accuracy of 0 differs
// from the prefab's 35, so reading 35 proves that the prefab's value arrived.
class Squad : public Component {
public:
    int hp = 100;
    float accuracy = 0;
    Handle<GameObject> head;
    // Written in JSON as the path of an object, like head, but resolved to the Squad on that
    // object.
    Handle<Squad> leader;
    std::vector<Handle<GameObject>> zones;
    static void Fields(FieldTable<Squad>& t) {
        t.Add("hp", &Squad::hp).Add("accuracy", &Squad::accuracy).Add("head", &Squad::head).Add("leader", &Squad::leader).Add("zones", &Squad::zones);
    }
};

// A content folder in a temporary folder: scenes/ beside prefabs/.
class Composition : public ::testing::Test {
protected:
    // Runs before each test, after dir has been constructed, so both tests start with empty
    // scenes/ and prefabs/ folders. Names such as "prefabs/rifleman.json" are looked up from the
    // folder that holds these two, not from scenes/.
    void SetUp() override {
        TypeRegistry::Register<Squad>("Squad");
        std::filesystem::create_directories(dir.File("scenes"));
        std::filesystem::create_directories(dir.File("prefabs"));
    }
    void Write(const std::string& name, const std::string& text) { test::TempFolder::WriteAll(dir.File(name), text); }
    // Both arguments are pasted in as the inside of a JSON array, so several entries need their
    // own commas and an empty string gives an empty array. Every call overwrites the same
    // scenes/s.json, so a scene must be loaded before the next one is written.
    std::string SceneFile(const std::string& objects, const std::string& parts = "") {
        Write("scenes/s.json", R"({"parts":[)" + parts + R"(],"objects":[)" + objects + "]}");
        return dir.File("scenes/s.json");
    }
    test::TempFolder dir{"fl_compose"};
};

// References are relative to the object that carries the component: "." is Rifleman itself, and
// "../../.." climbs from Zone through Head and Hips back to Rifleman. None of them leaves the
// prefab, which is what lets each instance resolve them within its own copy.
const char* kRifleman = R"({"name": "Rifleman", "tag": "Enemy", "position": [0, 0, 0],
  "components": [{"type": "Squad", "hp": 100, "accuracy": 35, "head": "./Hips/Head", "zones": [".", "./Hips/Head/Zone"]}],
  "children": [{"name": "Hips", "children": [
    {"name": "Head", "position": [0, 1.6, 0], "children": [
      {"name": "Zone", "components": [{"type": "Squad", "leader": "../../.."}]}]}]}]})";

TEST_F(Composition, InstancesTakeThePrefabWithTheirOverridesNestedAndAsVariantsAndRelativeReferencesResolveInEach) {
    Write("prefabs/rifleman.json", kRifleman);
    // A variant: the rifleman with more health and a helmet that is itself an instance.
    Write("prefabs/veteran.json", R"({"instance": "prefabs/rifleman.json", "name": "Veteran",
      "components": {"Squad": {"hp": 250}},
      "overrides": {"Hips/Head": {"position": [0, 1.7, 0], "children": [{"instance": "prefabs/helmet.json"}]}}})");
    // Its "." must mean the helmet, even though the variant places it deep inside another prefab.
    Write("prefabs/helmet.json", R"({"name": "Helmet", "components": [{"type": "Squad", "head": "."}]})");
    // The form of "components" decides its effect on an instance: Enemy0's object, keyed by type,
    // changes fields of the existing Squad, while Enemy1's array adds a second one. Marker is an
    // ordinary object, not an instance, so its "../Enemy0/Hips/Head" may climb to a sibling. The
    // final entry stands at the root and gives no name.
    const std::string file = SceneFile(R"(
      {"name": "Stage", "children": [
        {"instance": "prefabs/rifleman.json", "name": "Enemy0", "position": [1, 0, 2], "components": {"Squad": {"accuracy": 50}}},
        {"instance": "prefabs/rifleman.json", "name": "Enemy1", "active": false,
         "components": [{"type": "Squad", "leader": "/Stage/Enemy0"}]},
        {"instance": "prefabs/veteran.json"},
        {"name": "Marker", "components": [{"type": "Squad", "head": "../Enemy0/Hips/Head", "leader": "./Flag"}],
         "children": [{"name": "Flag", "components": [{"type": "Squad"}]}]}]}, {"instance": "prefabs/rifleman.json"})");
    Engine engine;
    const Status loaded = SceneLoader::LoadFile(engine.ActiveScene(), file);
    ASSERT_TRUE(loaded) << loaded.Message();
    Scene& scene = engine.ActiveScene();

    GameObject* e0 = scene.Find("/Stage/Enemy0");
    ASSERT_NE(e0, nullptr);
    auto* s0 = e0->GetComponent<Squad>();
    EXPECT_EQ(e0->tag, "Enemy");
    // The position on the instance entry replaces the prefab's [0, 0, 0].
    EXPECT_EQ(e0->transform.LocalPosition(), glm::vec3(1, 0, 2));
    EXPECT_EQ(s0->hp, 100);
    EXPECT_EQ(s0->accuracy, 50.0f);
    // The same "./Hips/Head" text is checked again under Enemy1 below, and must give that
    // instance's own head each time.
    EXPECT_EQ(s0->head.Get(), scene.Find("/Stage/Enemy0/Hips/Head"));
    ASSERT_EQ(s0->zones.size(), 2u);
    EXPECT_EQ(s0->zones[0].Get(), e0);
    EXPECT_EQ(s0->zones[1].Get(), scene.Find("/Stage/Enemy0/Hips/Head/Zone"));
    // Three steps up from Zone end at Enemy0, the instance's new name, and the handle yields the
    // Squad there.
    EXPECT_EQ(scene.Find("/Stage/Enemy0/Hips/Head/Zone")->GetComponent<Squad>()->leader.Get(), s0);

    GameObject* e1 = scene.Find("/Stage/Enemy1");
    ASSERT_NE(e1, nullptr);
    EXPECT_FALSE(e1->ActiveSelf());
    EXPECT_EQ(e1->transform.LocalPosition(), glm::vec3(0));
    EXPECT_EQ(e1->GetComponent<Squad>()->accuracy, 35.0f) << "an override reaches only its own instance";
    EXPECT_EQ(e1->GetComponent<Squad>()->head.Get(), scene.Find("/Stage/Enemy1/Hips/Head"));
    // The prefab's Squad stays at index 0 and the added one follows at index 1; the lookups
    // through GetComponent above rely on that order.
    ASSERT_EQ(e1->GetComponents<Squad>().size(), 2u);
    EXPECT_EQ(e1->GetComponents<Squad>()[1]->leader.Get(), s0) << "an added component may reach outside through an absolute path";

    GameObject* vet = scene.Find("/Stage/Veteran");
    ASSERT_NE(vet, nullptr);
    // Values pass through two layers: hp 250 comes from the variant, while accuracy 35 comes
    // unchanged from the rifleman beneath it.
    EXPECT_EQ(vet->GetComponent<Squad>()->hp, 250);
    EXPECT_EQ(vet->GetComponent<Squad>()->accuracy, 35.0f);
    // The variant reaches a nested object by its path "Hips/Head" and raises it from 1.6 to 1.7.
    EXPECT_EQ(scene.Find("/Stage/Veteran/Hips/Head")->transform.LocalPosition(), glm::vec3(0, 1.7f, 0));
    GameObject* helmet = scene.Find("/Stage/Veteran/Hips/Head/Helmet");
    ASSERT_NE(helmet, nullptr);
    EXPECT_EQ(helmet->GetComponent<Squad>()->head.Get(), helmet);

    GameObject* marker = scene.Find("/Stage/Marker");
    EXPECT_EQ(marker->GetComponent<Squad>()->head.Get(), scene.Find("/Stage/Enemy0/Hips/Head"));
    // Marker has a Squad of its own, so this also shows that "./Flag" picks the child's component
    // and not the one on the object holding the reference.
    EXPECT_EQ(marker->GetComponent<Squad>()->leader.Get(), scene.Find("/Stage/Marker/Flag")->GetComponent<Squad>());
    EXPECT_NE(scene.Find("/Rifleman"), nullptr) << "an instance without a name keeps the prefab's";
}

// Hostile composition ends in one named error with the file that holds the faulty entry and the
// object's path, and nothing of the scene is built.
TEST_F(Composition, HostileCompositionEndsInANamedErrorWithTheFileAndPath) {
    Write("prefabs/rifleman.json", kRifleman);
    // a.json contains an instance of b.json, which is itself an instance of a.json. The loop
    // closes while b.json is being expanded for the child Inner, so the error names b.json and the
    // path /E/Inner.
    Write("prefabs/a.json", R"({"name": "A", "children": [{"instance": "prefabs/b.json", "name": "Inner"}]})");
    Write("prefabs/b.json", R"({"instance": "prefabs/a.json"})");
    Write("prefabs/self.json", R"({"instance": "prefabs/self.json"})");
    // The text stops after its 13th character, a comma, which is why the expected parse error is
    // at column 14.
    Write("prefabs/broken.json", R"({"name": "B",)");
    Write("prefabs/list.json", R"([{"name": "B"}])");
    // From Hand, the first ".." reaches Climber, the root of the instance, and the second goes
    // beyond it. This is refused although an object does stand above the instance in the scene.
    Write("prefabs/climber.json", R"({"name": "Climber", "children": [{"name": "Hand",
      "components": [{"type": "Squad", "head": "../../Stage"}]}]})");
    Write("prefabs/holder.json", R"({"name": "Holder", "children": [{"instance": "prefabs/ghost.json", "name": "G"}]})");
    Write("prefabs/badlayer.json", R"({"name": "P", "children": [{"name": "Arm", "layer": "Nowhere"}]})");
    Write("prefabs/badfield.json", R"({"name": "F", "components": [{"type": "Squad", "hp": "many"}]})");
    // Overrides a nested object, so the error must name this variant and not rifleman.json, which
    // supplied the object.
    Write("prefabs/badvariant.json", R"({"instance": "prefabs/rifleman.json", "name": "V",
      "overrides": {"Hips/Head": {"position": [0, "up", 0]}}})");
    std::filesystem::create_directories(dir.File("stages"));
    Write("stages/empty.json", R"({"objects": {}, "values": {}})");
    // A value starting with "@" points at an object slot instead of holding plain data. "bad"
    // points at the slot "cover", which the scene does not place, so asking for it has to fail.
    Write("stages/one.json", R"({"objects": {"camera": {"name": "Cam1"}}, "values": {"zoom": 8, "cam": "@camera", "bad": "@cover"}})");
    // The faulty boolean sits in an override within a stage file, three sources deep: scene, stage
    // file, prefab. The error has to name the stage file, since that is where the value is
    // written.
    Write("stages/badcam.json", R"({"objects": {"camera": {"name": "Cam2", "children": [{"instance": "prefabs/rifleman.json",
      "name": "R", "components": {"Squad": {"accuracy": true}}}]}}})");
    struct Case {
        std::string objects;
        std::string error;  // "{scene}", "{prefabs}" and "{content}" stand for those paths
        // Listed last with an empty default, so the cases that need no stage files can leave it
        // out.
        std::string parts = {};
    };
    // The start of each message tells which file wrote the faulty entry. A missing ghost.json is
    // reported against the scene when the scene asks for it, but against prefabs/holder.json when
    // that prefab does. A file that does not parse is named by its own full path and has no object
    // path, as nothing could be read from it. When two parts are listed, both must supply
    // "camera": one.json does, so the error names empty.json.
    const Case cases[] = {
        {R"({"name": "Stage", "children": [{"instance": "prefabs/ghost.json", "name": "E"}]})",
         "{scene}: prefab \"prefabs/ghost.json\" cannot be read (cannot open {prefabs}/ghost.json) at /Stage/E"},
        {R"({"instance": "prefabs/holder.json"})",
         "prefabs/holder.json: prefab \"prefabs/ghost.json\" cannot be read (cannot open {prefabs}/ghost.json) at /Holder/G"},
        {R"({"instance": "prefabs/a.json", "name": "E"})",
         "prefabs/b.json: instances form a cycle: prefabs/a.json -> prefabs/b.json -> prefabs/a.json at /E/Inner"},
        {R"({"instance": "prefabs/self.json", "name": "E"})",
         "prefabs/self.json: instances form a cycle: prefabs/self.json -> prefabs/self.json at /E"},
        {R"({"instance": "prefabs/rifleman.json", "name": "E", "components": {"Squad": {"hpp": 150}}})",
         "{scene}: overrides unknown field \"hpp\" of component \"Squad\" at /E"},
        {R"({"instance": "prefabs/rifleman.json", "name": "E", "overrides": {"Hips/Head/Zone": {"components": {"Squad": {"type": "Gauge"}}}}})",
         "{scene}: the override of component \"Squad\" may not change its type at /E/Hips/Head/Zone"},
        {R"({"instance": "prefabs/rifleman.json", "name": "E", "components": {"Rigidbody": {"mass": 2}}})",
         "{scene}: overrides component \"Rigidbody\", which prefabs/rifleman.json has not here at /E"},
        {R"({"instance": "prefabs/rifleman.json", "name": "E", "overrides": {"Hips/Neck": {"active": false}}})",
         "{scene}: overrides \"Hips/Neck\", which prefabs/rifleman.json has not at /E"},
        {R"({"instance": 3, "name": "E"})", "{scene}: \"instance\" expects a prefab file name at /E"},
        {R"({"instance": "prefabs/broken.json", "name": "E"})", "{prefabs}/broken.json: parse error at line 1, column 14: syntax error while parsing object key - unexpected end of input; expected string literal"},
        {R"({"instance": "prefabs/list.json", "name": "E"})", "{scene}: prefab \"prefabs/list.json\" is not one object entry at /E"},
        {R"({"name": "Stage", "children": [{"instance": "prefabs/climber.json"}]})",
         "prefabs/climber.json: field \"head\" reference \"../../Stage\" leaves its instance (/Stage/Climber, of prefabs/climber.json) at /Stage/Climber/Hand (component Squad)"},
        // A bad member is told against the file that wrote it: the prefab, the variant over it, the
        // stage file or the scene that laid it over the instance.
        {R"({"name": "Stage", "children": [{"instance": "prefabs/badlayer.json"}]})", "prefabs/badlayer.json: \"layer\" names no layer at /Stage/P/Arm"},
        {R"({"instance": "prefabs/badfield.json"})", "prefabs/badfield.json: field \"hp\" expects a number at /F (component Squad)"},
        {R"({"instance": "prefabs/badvariant.json"})", "prefabs/badvariant.json: \"position\" expects an array of 3 numbers at /V/Hips/Head"},
        {R"({"instance": "prefabs/rifleman.json", "name": "E", "children": [{"name": "Flag", "active": 1}]})",
         "{scene}: \"active\" expects a boolean at /E/Flag"},
        {R"({"instance": "prefabs/rifleman.json", "name": "E", "components": {"Squad": {"hp": "many"}}})",
         "{scene}: field \"hp\" expects a number at /E (component Squad)"},
        {R"({"name": "Cams", "children": [{"fromParts": "camera"}]})",
         "stages/badcam.json: field \"accuracy\" expects a number at /Cams/Cam2/R (component Squad)", R"("stages/badcam.json")"},
        {R"({"name": "Stage", "components": [{"type": "Squad", "head": "../Stage"}]})",
         "{scene}: field \"head\" reference \"../Stage\" leaves the scene at /Stage (component Squad)"},
        {R"({"name": "Stage", "components": [{"type": "Squad", "head": "./Nobody"}]})",
         "{scene}: field \"head\" names no object: \"./Nobody\" at /Stage (component Squad)"},
        // Parts: a stage file missing, or without the object or value the scene asks every part for.
        {R"({"name": "Cams"})", "{scene}: part \"stages/gone.json\" cannot be read (cannot open {content}/stages/gone.json)",
         R"("stages/gone.json")"},
        {R"({"name": "Cams", "children": [{"fromParts": "camera"}]})",
         "{scene}: part \"stages/empty.json\" has no object \"camera\" for /Cams", R"("stages/one.json", "stages/empty.json")"},
        {R"({"name": "Cams", "children": [{"fromParts": "camera"}], "components": [{"type": "Squad", "accuracy": {"fromParts": "runTime"}}]})",
         "{scene}: part \"stages/one.json\" has no value \"runTime\"", R"("stages/one.json")"},
        {R"({"name": "Cams", "children": [{"fromParts": "camera"}], "components": [{"type": "Squad", "zones": {"fromParts": "bad"}}]})",
         "{scene}: value \"bad\" of part \"stages/one.json\" names no object slot the scene places: @cover", R"("stages/one.json")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        const std::string file = SceneFile(c.objects, c.parts);
        std::string expected = c.error;
        // Not every message holds every mark, so absent ones are skipped. One replacement per mark
        // is enough, because no case uses the same mark twice.
        for (auto [mark, with] : {std::pair<std::string, std::string>{"{scene}", file}, {"{prefabs}", dir.File("prefabs")}, {"{content}", dir.Path()}})
            if (size_t at = expected.find(mark); at != std::string::npos) expected.replace(at, mark.size(), with);
        // A new engine per case keeps the check for empty roots meaningful: no object can be left
        // from an earlier load.
        Engine engine;
        const Status loaded = SceneLoader::LoadFile(engine.ActiveScene(), file);
        EXPECT_FALSE(loaded);
        // Compares the whole message, so a second error appended to the first, or a wrong file or
        // path, would fail as well.
        EXPECT_EQ(loaded.Message(), expected);
        EXPECT_TRUE(engine.ActiveScene().Roots().empty()) << "nothing of a refused scene stays";
    }
}

}  // namespace
