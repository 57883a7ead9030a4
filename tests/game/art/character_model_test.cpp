// The blocky figure: its 17 parts in the skeleton's hierarchy, painted per kind, and posed by
// the real character controller in the same frame the animator computes the pose.

#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/json/JsonValue.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "game/art/CharacterModel.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <string>

namespace {

using engine::BodyPart;
using engine::GameObject;
using game::CharacterModel;

// Four root figures two units apart, all on the same controller. Only the player names a weapon,
// so the others must have exactly the body parts beneath them and the player one object more.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Player", "components": [
      { "type": "Animator", "controller": "anim/character.json" },
      { "type": "CharacterModel", "palette": "player", "weapon": "hand_gun" } ] },
  { "name": "Shooter", "position": [2, 0, 0], "components": [
      { "type": "Animator", "controller": "anim/character.json" }, { "type": "CharacterModel", "palette": "shooter" } ] },
  { "name": "Melee", "position": [4, 0, 0], "components": [
      { "type": "Animator", "controller": "anim/character.json" }, { "type": "CharacterModel", "palette": "melee" } ] },
  { "name": "Boss", "position": [6, 0, 0], "components": [
      { "type": "Animator", "controller": "anim/character.json" }, { "type": "CharacterModel", "palette": "boss" } ] }
] })";

// Counts the whole subtree by recursion, leaving out the object itself: a child with one child of
// its own gives 2.
int Descendants(const GameObject& o) {
    int n = 0;
    for (int i = 0; i < o.ChildCount(); ++i) n += 1 + Descendants(*o.GetChild(i));
    return n;
}

// Loads the four figures into a fresh engine for each test. The content folder outlives the
// engine, so it is remembered when the fixture is built and put back in TearDown.
class CharacterModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the load, since the scene names its controller by a relative path.
        engine::Application::SetContentFolder(FL_SOURCE_DIR "/content");
        const engine::Result<engine::Value> doc = engine::ParseJson(kScene);
        ASSERT_TRUE(doc) << doc.Message();
        const engine::Status loaded = engine::SceneLoader::LoadDocument(engine.ActiveScene(), *doc, "characters.json");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a
        // half-loaded scene.
        ASSERT_TRUE(loaded) << loaded.Message();
    }
    void TearDown() override { engine::Application::SetContentFolder(before_); }

    // Dereferences without a check, so the path must name an object of the scene that carries the
    // component.
    static CharacterModel& Model(const char* path) { return *GameObject::Find(path)->GetComponent<CharacterModel>(); }
    void Play(float seconds) {
        // Rounds to whole frames: 0.5 s is 30 steps and 1.5 s is 90, even if the float product
        // falls a little short.
        for (int i = 0, n = int(seconds * 60 + 0.5f); i < n; ++i) engine.Step(1.0f / 60);
    }

    // The initialiser runs when the fixture is constructed, before SetUp replaces the folder.
    std::string before_ = engine::Application::ContentFolder();
    engine::Engine engine;
};

TEST_F(CharacterModelTest, BuildsTheSeventeenPartsInTheSkeletonsHierarchyEachWithAMesh) {
    CharacterModel& model = Model("/Shooter");
    for (int i = 0; i < engine::kBodyPartCount; ++i) {
        const BodyPart part = BodyPart(i);
        SCOPED_TRACE(std::string(engine::BodyPartName(part)));
        GameObject* object = model.Part(part);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->name, engine::BodyPartName(part));
        const BodyPart parent = engine::BodyPartParent(part);
        // BodyPart::Count serves as "no parent": such a part hangs directly from the model's own
        // object.
        EXPECT_EQ(object->Parent(), parent == BodyPart::Count ? &model.gameObject() : model.Part(parent));
        const auto* filter = object->GetComponent<engine::MeshFilter>();
        ASSERT_TRUE(filter);
        EXPECT_TRUE(filter->GetMesh());
        EXPECT_TRUE(object->GetComponent<engine::MeshRenderer>());
    }
    // Equality also rules out extra objects beside the parts.
    EXPECT_EQ(Descendants(model.gameObject()), engine::kBodyPartCount);
    // The player's hand holds its weapon.
    const engine::Transform* weapon = Model("/Player").Part(BodyPart::HandR)->transform.Find("Weapon");
    ASSERT_TRUE(weapon);
    EXPECT_EQ(weapon->gameObject().GetComponent<engine::MeshFilter>()->primitive, "weapon/hand_gun");
    EXPECT_EQ(Descendants(Model("/Player").gameObject()), engine::kBodyPartCount + 1);
}

TEST_F(CharacterModelTest, KindsWearDistinctColoursAndTheBossIsBigger) {
    const char* paths[] = {"/Player", "/Shooter", "/Melee", "/Boss"};
    // Starting b at a + 1 compares each of the six pairs once.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            const glm::vec4 ca = Model(paths[a]).Part(BodyPart::Chest)->GetComponent<engine::MeshRenderer>()->Color();
            const glm::vec4 cb = Model(paths[b]).Part(BodyPart::Chest)->GetComponent<engine::MeshRenderer>()->Color();
            EXPECT_GT(glm::length(ca - cb), 0.1f) << paths[a] << " and " << paths[b];
        }
    // No frame has been stepped yet, so loading alone must have built the parts and put them in
    // the bind pose.
    const float playerHead = Model("/Player").Part(BodyPart::Head)->transform.Position().y;
    const float bossHead = Model("/Boss").Part(BodyPart::Head)->transform.Position().y;
    EXPECT_NEAR(playerHead, 1.66f, 0.01f) << "the bind pose's head height";
    EXPECT_GT(bossHead, playerHead * 1.25f);
    EXPECT_EQ(Model("/Boss").GetKind(), CharacterModel::Kind::Boss);
}

TEST_F(CharacterModelTest, PartsShowTheAnimatorsPoseOfTheSameFrame) {
    CharacterModel& model = Model("/Player");
    auto* animator = model.gameObject().GetComponent<engine::Animator>();
    // Half a second lets the controller settle, so the arm and hand stored below are the resting
    // ones.
    Play(0.5f);
    ASSERT_EQ(animator->CurrentStateName(), "Unarmed");
    GameObject* arm = model.Part(BodyPart::UpperArmR);
    GameObject* hand = model.Part(BodyPart::HandR);
    const glm::quat idleArm = arm->transform.Rotation();
    const float idleHand = hand->transform.Position().y;

    animator->SetInteger("WeaponType_int", 1);
    for (int i = 0; i < 60; ++i) {
        // The arm moves during the change to Aim, so a model that copied the pose before the
        // animator updated it would lag by one step and fail the exact comparison.
        engine.Step(1.0f / 60);
        // Right after the frame, before any later step: the parts already hold this frame's pose.
        ASSERT_EQ(arm->transform.LocalRotation(), glm::normalize(animator->CurrentPose().Rotation(BodyPart::UpperArmR))) << "frame " << i;
    }
    ASSERT_EQ(animator->CurrentStateName(), "Aim");
    // q and -q are the same rotation, hence the abs. The dot product is the cosine of half the
    // angle between them, so below 0.9 means a turn of more than about 52 degrees.
    EXPECT_LT(std::abs(glm::dot(idleArm, arm->transform.Rotation())), 0.9f) << "the arm turned";
    EXPECT_GT(hand->transform.Position().y, idleHand + 0.4f) << "the gun hand is raised to the shoulder";
    EXPECT_GT(hand->transform.Position().z, 0.4f) << "and reaches forward";
}

TEST_F(CharacterModelTest, DeathLowersTheHipsAndACopyKeepsOneSetOfParts) {
    CharacterModel& model = Model("/Melee");
    model.gameObject().GetComponent<engine::Animator>()->SetBool("Death_b", true);
    Play(1.5f);
    EXPECT_LT(model.Part(BodyPart::Hips)->transform.Position().y, 0.5f);

    // The original already has its parts when it is copied. A copy that kept those and built its
    // own as well would count 34 instead of 17.
    GameObject* copy = GameObject::Instantiate(model.gameObject());
    Play(0.1f);
    EXPECT_EQ(Descendants(*copy), engine::kBodyPartCount);
    auto* copied = copy->GetComponent<CharacterModel>();
    ASSERT_TRUE(copied->Part(BodyPart::Head));
    // The copy's part lookup must lead into its own tree; a reference kept from the original would
    // pose the wrong figure.
    EXPECT_TRUE(copied->Part(BodyPart::Head)->transform.IsChildOf(copy->transform));
}

/// A background load builds the figures of a group that starts asleep, so the frame the group
/// first wakes makes no object; its animator is posed from the first frame.
TEST(CharacterModelPreload, AGroupLoadedInTheBackgroundWakesWithoutMakingItsFigures) {
    test::TempFolder dir("fl_character_preload");
    const std::string before = engine::Application::ContentFolder();
    engine::Application::SetContentFolder(FL_SOURCE_DIR "/content");
    // An empty first scene gives the engine something to run while the second loads in the
    // background.
    test::TempFolder::WriteAll(dir.File("zero.json"), R"({"objects": []})");
    test::TempFolder::WriteAll(dir.File("one.json"), R"({"objects": [{"name": "Group", "active": false, "children": [
        {"name": "Shooter", "components": [{"type": "Animator", "controller": "anim/character.json"},
                                           {"type": "CharacterModel", "palette": "shooter", "weapon": "m4"}]}]}]})");
    {
        // The inner scope ends the engine before the content folder is put back.
        engine::Engine engine;
        engine::SceneManager& scenes = engine::SceneManager::Get();
        scenes.SetBuildList({dir.File("zero.json"), dir.File("one.json")});
        scenes.loadStepsPerFrame = 1;
        ASSERT_TRUE(scenes.LoadSceneNow(0));
        auto op = scenes.LoadSceneAsync(1);
        // The limit turns a load that never finishes into a failed test instead of a hang.
        for (int i = 0; i < 1000 && !op->IsDone(); ++i) engine.Step(1.0f / 60);
        ASSERT_TRUE(op->IsDone());

        GameObject* group = GameObject::Find("/Group");
        ASSERT_NE(group, nullptr);
        const GameObject* shooter = GameObject::Find("/Group/Shooter");
        ASSERT_NE(shooter, nullptr);
        // The group is still inactive here, so these objects were made without waking it.
        EXPECT_EQ(Descendants(*shooter), engine::kBodyPartCount + 1) << "the parts and the weapon, made at load";
        const size_t objects = engine.ActiveScene().ObjectCount();
        group->SetActive(true);
        // The step is part of the check, since objects could also be made in the first frame after
        // the wake.
        engine.Step(1.0f / 60);
        EXPECT_EQ(engine.ActiveScene().ObjectCount(), objects) << "the first wake made objects";
        EXPECT_EQ(Descendants(*shooter), engine::kBodyPartCount + 1);
        const CharacterModel& model = *shooter->GetComponent<CharacterModel>();
        ASSERT_NE(model.Part(BodyPart::Hips), nullptr);
        EXPECT_EQ(model.GetKind(), CharacterModel::Kind::ShootingEnemy);
    }
    engine::Application::SetContentFolder(before);
}

}  // namespace
