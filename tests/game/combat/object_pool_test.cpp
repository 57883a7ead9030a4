/*
 * Checks how the pool hands out instances by tag. A request looks only at the head of the tag's
 * queue: an inactive head is moved and woken again, an active one is copied, and the first request
 * copies the template. The fixture builds a fresh pool for each test, and the tests read the
 * pool's dictionary directly to see which instances exist and in what order. The queue type is
 * also run on its own against std::deque.
 */
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/combat/ObjectPooler.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

using engine::Engine;
using engine::GameObject;
using game::ObjectPooler;

namespace {

/// Counts activations, so a test can tell a reused instance from a new one.
class Effect : public engine::Component {
public:
    int charge = 0;
    int enables = 0;
    // Recorded at the moment of waking, which shows whether the pool placed the instance before or
    // after activating it.
    glm::vec3 enabledAt{0};
    void OnEnable() override {
        ++enables;
        enabledAt = transform().Position();
    }
    static void Fields(engine::FieldTable<Effect>& t) { t.Add("charge", &Effect::charge); }
};

class Pool : public ::testing::Test {
protected:
    // The pooler is added before its entries are assigned, which works because queues are made on
    // request and not when the component starts.
    void SetUp() override {
        engine::TypeRegistry::Register<Effect>("test.Effect");
        // Cleared before the new pooler is added, because a pooler that finds another one
        // registered removes its own object.
        ObjectPooler::instance.Reset();
        poolObject = GameObject::Create("ObjectPooler");
        // Must be the first child: DisableAll spares child 0, and TextCanvas() is expected to
        // return this object.
        textCanvas = GameObject::Create("TextCanvas", poolObject);
        decal = engine::Engine::Get().ActiveScene().CreateObject("Decal", &engine::Engine::Get().ActiveScene().Templates());
        decal->transform.SetEulerAngles({0, 45, 0});
        decal->AddComponent<Effect>();
        pooler = poolObject->AddComponent<ObjectPooler>();
        // The second entry repeats a tag with no template. Requests for "decal" must still produce
        // copies, so the empty duplicate may not replace the first entry.
        pooler->pools = {{"decal", engine::Handle(decal)}, {"decal", nullptr}, {"hud", engine::Handle(decal)}};
    }
    // at() throws for a tag without a queue, so call this and Head only after a request for the
    // tag has succeeded.
    size_t QueueSize(const std::string& tag) { return pooler->poolDictionary.at(tag).size(); }
    GameObject* Head(const std::string& tag) { return pooler->poolDictionary.at(tag).front().Get(); }

    Engine engine;
    GameObject* poolObject;
    GameObject* textCanvas;
    GameObject* decal;
    ObjectPooler* pooler;
};

TEST_F(Pool, TheFirstRequestMakesOneInstanceAtThePositionUnderThePool) {
    EXPECT_TRUE(pooler->poolDictionary.empty());
    pooler->SpawnFromPool("decal", {1, 2, 3});
    ASSERT_EQ(QueueSize("decal"), 1u);
    GameObject* made = Head("decal");
    EXPECT_EQ(made->Parent(), poolObject);
    EXPECT_EQ(made->transform.Position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(made->GetComponent<Effect>()->enabledAt, glm::vec3(1, 2, 3));
    EXPECT_NEAR(made->transform.EulerAngles().y, 45, 1e-3) << "the template's rotation";
    EXPECT_EQ(pooler->poolDictionary.count("hud"), 0u) << "a tag never asked for has no queue";
    EXPECT_EQ(pooler->TextCanvas(), textCanvas);
}

TEST_F(Pool, AnInUseHeadIsCopiedFromTheLiveInstanceEvenWhenANewerOneIsFree) {
    pooler->SpawnFromPool("decal", {0, 0, 0});
    GameObject* first = Head("decal");
    first->GetComponent<Effect>()->charge = 5;  // live state that the template lacks
    pooler->SpawnFromPool("decal", {1, 0, 0});
    // A new copy goes to the back and the used head is turned behind the older entries, so here
    // the order is first, second.
    ASSERT_EQ(QueueSize("decal"), 2u);
    GameObject* second = pooler->poolDictionary.at("decal").back().Get();
    EXPECT_EQ(second->GetComponent<Effect>()->charge, 5) << "copied from the in-use instance";

    // The head is `first` again (in use); the newer `second` is free, but the head is all that is looked at.
    second->SetActive(false);
    pooler->SpawnFromPool("decal", {2, 0, 0});
    EXPECT_EQ(QueueSize("decal"), 3u);
    EXPECT_FALSE(second->ActiveSelf());
}

TEST_F(Pool, AFreedInstanceIsReusedInPlaceKeepingItsRotationAndMovingBeforeItWakes) {
    GameObject* made = pooler->GetSpawnFromPool("decal", {0, 0, 0});
    // Differs from the template's 45 degrees, so a reuse that reset the rotation would be noticed.
    made->transform.SetEulerAngles({0, 90, 0});
    made->SetActive(false);
    GameObject* again = pooler->GetSpawnFromPool("decal", {5, 0, 0});
    EXPECT_EQ(again, made);
    EXPECT_EQ(QueueSize("decal"), 1u);
    EXPECT_NEAR(again->transform.EulerAngles().y, 90, 1e-3);
    EXPECT_EQ(again->GetComponent<Effect>()->enabledAt, glm::vec3(5, 0, 0));
}

TEST_F(Pool, SpawnStopsAtTwoHundredInstancesWhileGetHasNoLimit) {
    // Nothing is deactivated here, so the head is in use on every request and each one wants a new
    // copy. Growth ends at kSpawnLimit and the remaining calls add nothing.
    for (int i = 0; i < 250; ++i) pooler->SpawnFromPool("decal", {0, 0, 0});
    EXPECT_EQ(QueueSize("decal"), ObjectPooler::kSpawnLimit);
    for (int i = 0; i < 10; ++i) pooler->GetSpawnFromPool("decal", {0, 0, 0});
    EXPECT_EQ(QueueSize("decal"), ObjectPooler::kSpawnLimit + 10);
}

// A tag's queue is a ring that turns on every request and grows while turned: it must keep the
// order a first-in first-out queue keeps, whatever its turn when it grows.
TEST_F(Pool, ATagsQueueKeepsFirstInFirstOutOrderThroughTurnsAndGrowth) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 40; ++i) objects.push_back(GameObject::Create("Decal"));
    ObjectPooler::Queue queue;
    std::deque<GameObject*> expected;
    size_t next = 0;
    auto add = [&] {
        queue.emplace_back(objects[next]);
        expected.push_back(objects[next++]);
    };
    auto turn = [&] {
        // The pointer is taken out before pop_front gives up the slot that holds it.
        GameObject* head = queue.front().Get();
        queue.pop_front();
        queue.emplace_back(head);
        expected.push_back(expected.front());
        expected.pop_front();
    };
    // Adds and turns interleaved so the ring grows at different turns; then a drain.
    for (const auto& [adds, turns] : {std::pair{3, 2}, {6, 5}, {1, 7}, {9, 3}, {12, 11}, {9, 1}}) {
        // The adds come to 3 + 6 + 1 + 9 + 12 + 9 = 40, exactly the number of objects created
        // above, so next never runs past the end.
        for (int i = 0; i < adds; ++i) add();
        for (int i = 0; i < turns; ++i) turn();
        ASSERT_EQ(queue.size(), expected.size());
        EXPECT_EQ(queue.front().Get(), expected.front());
        EXPECT_EQ(queue.back().Get(), expected.back());
    }
    while (!expected.empty()) {
        ASSERT_FALSE(queue.empty());
        EXPECT_EQ(queue.front().Get(), expected.front());
        queue.pop_front();
        expected.pop_front();
    }
    EXPECT_TRUE(queue.empty());
}

TEST_F(Pool, UnknownTagsHandOutNothing) {
    pooler->SpawnFromPool("nothing", {0, 0, 0});
    EXPECT_EQ(pooler->GetSpawnFromPool("nothing", {0, 0, 0}), nullptr);
    // A failed request must not leave an empty queue behind, and the only child is still the text
    // canvas.
    EXPECT_TRUE(pooler->poolDictionary.empty());
    EXPECT_EQ(poolObject->ChildCount(), 1);
}

TEST_F(Pool, AReparentedInstanceComesBackOnceInactiveAndDisableAllSparesTheFirstChild) {
    GameObject* hud = GameObject::Create("HUD");
    GameObject* icon = pooler->GetSpawnFromPool("hud", {0, 100, 0});
    icon->SetParent(hud);
    icon->SetActive(false);
    // The queue tracks instances by handle and not by parent, so the icon is found again although
    // it now sits under the HUD. This request also wakes it, which the last check relies on.
    EXPECT_EQ(pooler->GetSpawnFromPool("hud", {0, 100, 0}), icon);

    pooler->SpawnFromPool("decal", {0, 0, 0});
    pooler->SpawnFromPool("decal", {0, 0, 0});
    pooler->DisableAll();
    EXPECT_TRUE(textCanvas->ActiveSelf());
    for (int i = 1; i < poolObject->ChildCount(); ++i) EXPECT_FALSE(poolObject->GetChild(i)->ActiveSelf());
    EXPECT_TRUE(icon->ActiveSelf()) << "re-parented instances are not the pool's children";
}

TEST_F(Pool, ASecondPoolRemovesItsOwnObject) {
    GameObject* other = GameObject::Create("Other");
    other->AddComponent<ObjectPooler>();
    engine::Handle<GameObject> h(other);
    // Removal is deferred, so a step has to pass before the handle reads as empty.
    engine.Step(0.016f);
    EXPECT_FALSE(h);
    EXPECT_EQ(ObjectPooler::instance.Get(), pooler);
}

}  // namespace
