/*
 * Copies object hierarchies and checks what the copy holds. A test component carries a number,
 * single handles and a list of handles, all listed in its field table, and counts its own
 * wake-ups. Handles to objects inside the copied hierarchy must point into the copy, while those
 * to outside objects stay as they were.
 */
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Link : public Component {
public:
    int power = 1;
    Handle<GameObject> target;
    Handle<Link> partner;
    std::vector<Handle<GameObject>> list;
    int awakeCount = 0;
    // Captured when the component is enabled, so it shows whether the copy was already in place by
    // then.
    glm::vec3 positionAtEnable{0};
    void Awake() override { ++awakeCount; }
    void OnEnable() override { positionAtEnable = transform().Position(); }
    static void Fields(FieldTable<Link>& t) {
        t.Add("power", &Link::power).Add("target", &Link::target).Add("partner", &Link::partner).Add("list", &Link::list);
    }
};
void RegisterLink() { TypeRegistry::Register<Link>("Link"); }

TEST(Instantiate, CopiesTheHierarchyAndRemapsReferencesInsideItButNotOutside) {
    RegisterLink();
    Engine engine;
    GameObject* outside = GameObject::Create("outside");
    GameObject* root = GameObject::Create("root");
    root->tag = "Enemy";
    root->layer = 10;
    GameObject* child = GameObject::Create("child", root);
    child->transform.SetLocalPosition({1, 2, 3});
    Link* rootLink = root->AddComponent<Link>();
    Link* childLink = child->AddComponent<Link>();
    rootLink->power = 7;
    rootLink->target = Handle(child);
    rootLink->partner = Handle(childLink);
    // Mixes an inside and an outside reference, so each list element has to be judged separately.
    rootLink->list = {Handle(child), Handle(outside)};
    childLink->target = Handle(outside);
    childLink->SetEnabled(false);

    GameObject* copy = GameObject::Instantiate(*root, {10, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, root);
    EXPECT_EQ(copy->tag, "Enemy");
    EXPECT_EQ(copy->layer, 10);
    ASSERT_EQ(copy->ChildCount(), 1);
    GameObject* copyChild = copy->GetChild(0);
    auto* copyLink = copy->GetComponent<Link>();
    auto* copyChildLink = copyChild->GetComponent<Link>();
    EXPECT_EQ(copyLink->power, 7);
    EXPECT_EQ(copyLink->target.Get(), copyChild);
    EXPECT_EQ(copyLink->partner.Get(), copyChildLink);
    EXPECT_EQ(copyLink->list[0].Get(), copyChild);
    EXPECT_EQ(copyLink->list[1].Get(), outside);
    EXPECT_EQ(copyChildLink->target.Get(), outside);
    EXPECT_FALSE(copyChildLink->Enabled());
    // The original woke once too. The counter is not in the field table, so the copy starts from 0
    // and reaches 1, not 2.
    EXPECT_EQ(copyLink->awakeCount, 1);
    EXPECT_EQ(copyLink->positionAtEnable, glm::vec3(10, 0, 0)) << "placed before it woke";
    // The root is at (10, 0, 0) without rotation, and the child's local (1, 2, 3) adds up to (11,
    // 2, 3).
    EXPECT_EQ(copyChild->transform.Position(), glm::vec3(11, 2, 3));
}

TEST(Instantiate, ACopyOfAnInactiveObjectStaysAsleep) {
    RegisterLink();
    Engine engine;
    GameObject* root = GameObject::Create("root");
    root->SetActive(false);
    root->AddComponent<Link>();
    GameObject* copy = GameObject::Instantiate(*root);
    EXPECT_FALSE(copy->ActiveSelf());
    // Waking is put off until the copy is activated, not skipped.
    EXPECT_EQ(copy->GetComponent<Link>()->awakeCount, 0);
    copy->SetActive(true);
    EXPECT_EQ(copy->GetComponent<Link>()->awakeCount, 1);
}

}  // namespace
