// The renderer's CPU stage on its own: what is registered to be drawn, culling, drawing order and
// the shadow map's fit, no GL.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/mesh/Visibles.h"
#include "engine/render/Billboard.h"
#include "engine/render/Light.h"
#include "engine/render/RenderList.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::RenderItem;
using engine::RenderList;
using engine::RenderView;

/// A camera at `position` looking along `forward` (left-handed, Y up), 60° high, 16:9.
RenderView LookingAlong(const glm::vec3& position, const glm::vec3& forward) {
    RenderView v;
    v.position = position;
    v.forward = glm::normalize(forward);
    // Looking almost straight up or down, the cross product with the Y axis would shrink towards
    // zero and leave no usable right vector, so Z stands in. The shadow test's facing (0, -1,
    // 0.01) takes this path.
    const glm::vec3 worldUp = std::abs(v.forward.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The operand order gives a left-handed frame: for a forward of +Z, Y cross Z is +X to the
    // right, and Z cross X is +Y up.
    v.right = glm::normalize(glm::cross(worldUp, v.forward));
    v.up = glm::cross(v.forward, v.right);
    v.view = glm::lookAtLH(position, position + v.forward, v.up);
    v.proj = glm::perspectiveLH_NO(glm::radians(v.fieldOfView), v.aspect, v.nearPlane, v.farPlane);
    return v;
}

/// A unit cube at `center`, of the given alpha.
RenderItem Cube(const glm::vec3& center, float alpha = 1, float size = 1) {
    RenderItem item;
    item.boundsMin = glm::vec3(-0.5f), item.boundsMax = glm::vec3(0.5f);
    // The scale is applied before the translation, so a cube of another size grows about its own
    // centre and stays at the given place. The bounds above are in model space and stay at half a
    // unit either way.
    item.model = glm::scale(glm::translate(glm::mat4(1), center), glm::vec3(size));
    item.color = glm::vec4(1, 1, 1, alpha);
    return item;
}

// Reads the depth that CullAndSort stored in the items, in the order of the given list, so one
// comparison checks both the values and the sorting.
std::vector<float> Depths(const std::vector<RenderItem*>& items) {
    std::vector<float> out;
    for (const RenderItem* item : items) out.push_back(item->depth);
    return out;
}

TEST(RenderList, TheViewKeepsWhatItSeesOpaqueFrontToBackAndTranslucentBackToFront) {
    const RenderView view = LookingAlong({0, 1, 0}, {0, 0, 1});
    RenderList list;
    // At z 10 the view is about 10.26 wide to each side (10 * tan 30° * 16/9). The straddling cube
    // spans x -11.1 to -10.1, so part of it is inside and it must be kept, although its centre is
    // out. Six of the ten cubes are seen.
    struct Case {
        const char* what;
        glm::vec3 at;
        float alpha;
        bool seen;
    } cases[] = {
        {"opaque far", {0, 1, 40}, 1, true},
        {"opaque near", {0, 1, 5}, 1, true},
        {"opaque middle", {2, 0, 20}, 1, true},
        {"translucent near", {0, 1, 8}, 0.5f, true},
        {"translucent far", {-3, 1, 30}, 0.5f, true},
        {"behind the camera", {0, 1, -5}, 1, false},
        {"far off to the right", {60, 1, 10}, 1, false},
        {"far above", {0, 60, 10}, 0.5f, false},
        {"beyond the far plane", {0, 1, 1200}, 1, false},
        {"straddling the left edge", {-10.6f, 1, 10}, 1, true},
    };
    // All cubes are added before the culling: its result lists hold pointers into items, which the
    // checks below compare with the addresses of the elements.
    for (const Case& c : cases) list.items.push_back(Cube(c.at, c.alpha));
    list.CullAndSort(view);

    int seen = 0;
    for (const Case& c : cases) seen += c.seen;
    EXPECT_EQ(list.Culled(), int(std::size(cases)) - seen);
    EXPECT_EQ(list.Opaque().size() + list.Translucent().size(), size_t(seen));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const RenderItem* item = &list.items[i];
        const bool inOpaque = std::find(list.Opaque().begin(), list.Opaque().end(), item) != list.Opaque().end();
        const bool inTranslucent = std::find(list.Translucent().begin(), list.Translucent().end(), item) != list.Translucent().end();
        EXPECT_EQ(inOpaque || inTranslucent, cases[i].seen) << cases[i].what;
        if (cases[i].seen) {
            // Alpha decides the list: the cubes with alpha 1 go to the opaque one, those with 0.5
            // to the translucent one.
            EXPECT_EQ(inOpaque, cases[i].alpha >= 0.999f) << cases[i].what;
        }
    }
    // Depth is measured along the view direction to the cube's centre, not as a straight distance:
    // the middle cube at (2, 0, 20) has 20, while it is about 20.1 away.
    EXPECT_EQ(Depths(list.Opaque()), (std::vector<float>{5, 10, 20, 40}));
    EXPECT_EQ(Depths(list.Translucent()), (std::vector<float>{30, 8}));
    // The nearest point of the far cube lies half an edge before its centre: 40 - 0.5.
    EXPECT_FLOAT_EQ(list.items[0].nearest, 39.5f);
}

TEST(RenderList, TheShadowBoxHoldsTheViewOutToTheShadowDistanceWhereverTheCameraTurns) {
    constexpr int kMap = 1024;
    constexpr float kDistance = 25;
    // Directions in which the light travels: slanted, straight down and low from the side. The
    // facings include one almost straight down, so the view is parallel to a light in one
    // combination.
    const glm::vec3 lights[] = {glm::normalize(glm::vec3(0.3f, -1, 0.5f)), glm::vec3(0, -1, 0), glm::normalize(glm::vec3(-1, -0.4f, 0))};
    const glm::vec3 facings[] = {{0, 0, 1}, {1, 0, 0}, {0.5f, -0.3f, -1}, {0, -1, 0.01f}};
    for (const glm::vec3& light : lights) {
        // Starts afresh for each light: the first facing sets the size and the others must match
        // it. Different lights are not compared with each other.
        float texel = -1;
        for (const glm::vec3& facing : facings) {
            SCOPED_TRACE("light " + std::to_string(light.x) + "," + std::to_string(light.y) + " facing " + std::to_string(facing.x) + "," +
                         std::to_string(facing.z));
            const RenderView view = LookingAlong({3, 1.5f, -2}, facing);
            RenderList list;
            list.items.push_back(Cube(view.position + view.forward * 10.0f));  // in the view, in the box
            list.items.push_back(Cube(view.position + view.forward * 10.0f));
            list.items.back().castsShadow = false;  // a faint pane
            // The light travels along `light`, so subtracting it goes towards the source. This
            // cube is 40 units up from the visible one and must be kept as a caster, since its
            // shadow falls into the view.
            list.items.push_back(Cube(view.position + view.forward * 10.0f - light * 40.0f));  // up the light, shadowing the view
            list.items.push_back(Cube(view.position + view.forward * 10.0f + view.right * 200.0f));  // far off to the side
            list.FitShadows(view, light, kDistance, kMap);
            const engine::ShadowFit& fit = list.Shadow();

            // The same texel whichever way the camera faces: edges do not swim as it turns.
            if (texel < 0) texel = fit.texel;
            EXPECT_FLOAT_EQ(fit.texel, texel);
            EXPECT_GE(fit.texels.x, 1);
            // One texel stays free on each side of the map. The drawn part therefore begins at
            // 1/1024, and with the largest width of 1022 it ends at 1023/1024, which is what the
            // corner checks below compute.
            EXPECT_LE(fit.texels.x, kMap - 2);
            EXPECT_LE(fit.texels.y, kMap - 2);
            // Every corner of the view's slice lands on the drawn part of the map, inside its depth.
            const float t = std::tan(glm::radians(view.fieldOfView) * 0.5f);
            for (const float z : {view.nearPlane, kDistance})
                for (const float sx : {-1.0f, 1.0f})
                    for (const float sy : {-1.0f, 1.0f}) {
                        // At distance z the view is t * z high to each side of its axis and t *
                        // aspect * z wide. At the shadow distance of 25 that makes about 14.4 and
                        // 25.7.
                        const glm::vec3 corner = view.position + view.forward * z + view.right * (sx * t * view.aspect * z) + view.up * (sy * t * z);
                        // The matrix takes world space straight to map coordinates from 0 to 1,
                        // depth included, so the result is compared without any further scaling.
                        // The small tolerance covers rounding at the edges.
                        const glm::vec4 p = fit.shadowMatrix * glm::vec4(corner, 1);
                        EXPECT_GE(p.x, 1.0f / kMap - 1e-4f);
                        EXPECT_LE(p.x, float(fit.texels.x + 1) / kMap + 1e-4f);
                        EXPECT_GE(p.y, 1.0f / kMap - 1e-4f);
                        EXPECT_LE(p.y, float(fit.texels.y + 1) / kMap + 1e-4f);
                        EXPECT_GE(p.z, -1e-4f);
                        EXPECT_LE(p.z, 1 + 1e-4f);
                    }
            // The box is fitted: its texels cover no more than the slice's bounds and one texel more.
            EXPECT_LT(float(fit.texels.x) * fit.texel, 2.5f * kDistance);
            // The visible cube and the one up the light remain. The pane at the same place drops
            // out through castsShadow, the cube 200 units aside because its shadow cannot reach
            // the box. The size is asserted first as the next lines index the list.
            ASSERT_EQ(list.Casters().size(), 2u);
            EXPECT_EQ(list.Casters()[0], &list.items[0]);
            EXPECT_EQ(list.Casters()[1], &list.items[2]);
        }
    }
}

// ---- what is registered to be drawn ----

using engine::GameObject;
using engine::Visible;
using engine::Visibles;

// Gives each test a fresh engine with the Visibles system, plus helpers to make objects with a
// renderer and to read back by name what would be drawn.
class VisiblesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The system is registered before the engine is constructed; the tests then expect
        // Visibles::Find() to return it.
        engine::Engine::AddSystem<Visibles>();
        engine_ = std::make_unique<engine::Engine>();
    }

    /// The names of the objects of the live components of a kind, in the order they are drawn.
    std::vector<std::string> Drawn(Visible kind) {
        std::vector<engine::Component*> out;
        Visibles::Find()->InSceneOrder(kind, out);
        std::vector<std::string> names;
        for (engine::Component* c : out) names.push_back(c->gameObject().name);
        return names;
    }

    // Without a parent the object becomes a root of the scene, after the roots made before it.
    GameObject* WithRenderer(const char* name, GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        o->AddComponent<engine::MeshRenderer>();
        return o;
    }

    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(VisiblesTest, AMeshRendererIsListedWhileLiveInADrawnSceneInSceneOrder) {
    GameObject* a = WithRenderer("A");
    GameObject* b = WithRenderer("B");
    GameObject* c = WithRenderer("C", b);
    GameObject* d = WithRenderer("D");
    GameObject::Create("plain");  // nothing to draw: never listed
    using Names = std::vector<std::string>;
    // Scene order goes down the hierarchy first: C is a child of B, so it comes right after B and
    // before the next root, D.
    ASSERT_EQ(Drawn(Visible::MeshRenderer), (Names{"A", "B", "C", "D"}));

    // One change and the names expected afterwards. The steps build on one another, so their order
    // matters and a new one has to fit the state left by those before it.
    struct Step {
        const char* what;
        std::function<void()> act;
        Names drawn;
    };
    // Disabling a component and deactivating its parent both remove a renderer from the list, and
    // C leaves together with B. On return they take their scene place again, not the end of the
    // list. Once A is in the persistent scene it is drawn last, and it alone survives the
    // replacement of the active scene.
    const Step steps[] = {
        {"renderer disabled", [&] { a->GetComponent<engine::MeshRenderer>()->SetEnabled(false); }, {"B", "C", "D"}},
        {"enabled again: back in its scene place", [&] { a->GetComponent<engine::MeshRenderer>()->SetEnabled(true); }, {"A", "B", "C", "D"}},
        {"parent deactivated", [&] { b->SetActive(false); }, {"A", "D"}},
        {"parent active again", [&] { b->SetActive(true); }, {"A", "B", "C", "D"}},
        {"child made a root: it is the last root", [&] { c->transform.SetParent(nullptr); }, {"A", "B", "D", "C"}},
        {"siblings reordered", [&] { c->transform.SetSiblingIndex(0); }, {"C", "A", "B", "D"}},
        {"moved to the persistent scene, drawn after the active one", [&] { GameObject::DontDestroyOnLoad(a); }, {"C", "B", "D", "A"}},
        {"destroyed", [&] { engine::Object::Destroy(d), engine_->Step(0.1f); }, {"C", "B", "A"}},
        {"its scene replaced: only the kept one stays",
         [&] { engine_->ReplaceActiveScene(std::make_unique<engine::Scene>("next", 1)); }, {"A"}},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(Drawn(Visible::MeshRenderer), step.drawn) << step.what;
        // The count must agree with the list, so components that are disabled or destroyed may not
        // linger in it.
        EXPECT_EQ(Visibles::Find()->Count(Visible::MeshRenderer), step.drawn.size()) << step.what;
    }
}

// The order is kept between frames: a frame that changes nothing in the hierarchy or the lists
// reads it as it was, and every change that can move a component in the order works it out again.
TEST_F(VisiblesTest, TheSceneOrderIsWorkedOutAgainOnlyAfterTheHierarchyOrTheListChanged) {
    GameObject* street = GameObject::Create("street");
    GameObject* a = WithRenderer("A", street);
    GameObject* b = WithRenderer("B", street);
    GameObject* c = WithRenderer("C", b);
    GameObject* plain = GameObject::Create("plain");
    GameObject* d = WithRenderer("D");
    using Names = std::vector<std::string>;
    // This first reading also works the order out, so the first step below, which changes nothing,
    // starts from an order that is already up to date.
    ASSERT_EQ(Drawn(Visible::MeshRenderer), (Names{"A", "B", "C", "D"}));

    struct Step {
        const char* what;
        std::function<void()> act;
        // Whether reading the list after the change has to work out the order again. It can be
        // true with the same names, as after making an empty object.
        bool worksItOut;
        Names drawn;
    };
    // The roots start as street, plain, D. Moving street to index 2 gives plain, D, street, hence
    // D, A, B, C. Switching plain off and on costs nothing while it has no renderer; once it gets
    // one it comes first, being the first root. Destroying D also removes C, which had been moved
    // under it.
    const Step steps[] = {
        {"nothing changed", [] {}, false, {"A", "B", "C", "D"}},
        {"moved, turned and scaled", [&] { a->transform.SetPosition({1, 2, 3}), c->transform.SetLocalScale({2, 2, 2}); }, false,
         {"A", "B", "C", "D"}},
        {"an object with nothing to draw switched off and on", [&] { plain->SetActive(false), plain->SetActive(true); }, false,
         {"A", "B", "C", "D"}},
        {"a parent switched off: its renderers leave", [&] { b->SetActive(false); }, true, {"A", "D"}},
        {"and on again", [&] { b->SetActive(true); }, true, {"A", "B", "C", "D"}},
        {"a root reordered above the renderers' parents", [&] { street->transform.SetSiblingIndex(2); }, true, {"D", "A", "B", "C"}},
        {"a parent reordered among its siblings", [&] { b->transform.SetSiblingIndex(0); }, true, {"D", "B", "C", "A"}},
        {"a child moved under another parent", [&] { c->transform.SetParent(&d->transform); }, true, {"D", "C", "B", "A"}},
        {"an object made with nothing to draw", [&] { GameObject::Create("empty", street); }, true, {"D", "C", "B", "A"}},
        {"a renderer added to an object before the others", [&] { plain->AddComponent<engine::MeshRenderer>(); }, true,
         {"plain", "D", "C", "B", "A"}},
        {"a parent destroyed with its child", [&] { engine::Object::Destroy(d), engine_->Step(0.1f); }, true, {"plain", "B", "A"}},
        {"a frame later, nothing changed", [&] { engine_->Step(0.1f); }, false, {"plain", "B", "A"}},
    };
    for (const Step& step : steps) {
        // Taken before the change, so that a rebuild counts whether it happens during the change
        // or in the reading after it. The check asks for more rebuilds, not for exactly one.
        const int before = Visibles::Find()->OrderRebuilds();
        step.act();
        EXPECT_EQ(Drawn(Visible::MeshRenderer), step.drawn) << step.what;
        EXPECT_EQ(Visibles::Find()->OrderRebuilds() > before, step.worksItOut) << step.what;
        const int after = Visibles::Find()->OrderRebuilds();
        Drawn(Visible::MeshRenderer);  // read again at once: as it was
        EXPECT_EQ(Visibles::Find()->OrderRebuilds(), after) << step.what;
    }
}

TEST_F(VisiblesTest, LightsAndBillboardsComeInSceneOrderWhateverOrderTheyJoinedIn) {
    GameObject* first = GameObject::Create("first");
    auto* firstLight = first->AddComponent<engine::Light>();
    // Disabled before the second light exists, so the first one joins the list after it when
    // enabled again. An order by joining would give second, first.
    firstLight->SetEnabled(false);
    GameObject* second = GameObject::Create("second");
    second->AddComponent<engine::Light>();
    EXPECT_EQ(Drawn(Visible::Light), (std::vector<std::string>{"second"}));
    firstLight->SetEnabled(true);  // joins last, lights the scene: it comes first in the scene
    EXPECT_EQ(Drawn(Visible::Light), (std::vector<std::string>{"first", "second"}));

    // Alpha-blended billboards draw in scene order, an object's own in its component order.
    GameObject* smoke = GameObject::Create("smoke");
    auto* back = smoke->AddComponent<engine::Billboard>();
    auto* front = smoke->AddComponent<engine::Billboard>();
    GameObject* dust = WithRenderer("dust", smoke);
    dust->AddComponent<engine::Billboard>();
    // Switching the first billboard off and on makes it join last, yet it must still come before
    // the other one on the same object, or the blending order would change.
    back->SetEnabled(false);
    back->SetEnabled(true);
    std::vector<engine::Component*> out;
    Visibles::Find()->InSceneOrder(Visible::Billboard, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], back);
    EXPECT_EQ(out[1], front);
    // The child's billboard follows its parent's two. The object also has a mesh renderer, which
    // does not appear here because the kinds are listed apart.
    EXPECT_EQ(&out[2]->gameObject(), dust);
    // A kind with nothing registered gives an empty list.
    EXPECT_EQ(Drawn(Visible::Decal), std::vector<std::string>{});
}

}  // namespace
