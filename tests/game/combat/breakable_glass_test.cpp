/*
 * Checks breakable glass from whole scenes down to its geometry. The fixture tests build a pane as
 * a scaled unit box, let one frame turn it into a polygon with a mesh, then break it by a direct
 * call, a made-up contact or a real falling body, and inspect the pieces as panes in their own
 * right. The last tests take the Delaunay check, the circle test and the clipping of Voronoi cells
 * alone, without an engine. Random numbers are seeded, so the breaks and sites repeat from run to
 * run.
 */
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/combat/BreakableSurface.h"
#include "game/combat/DelaunayTriangulation.h"
#include "game/combat/GlassGeometry.h"
#include "game/combat/MeshFader.h"
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>

using engine::GameObject;
using game::BreakableSurface;
using game::DelaunayTriangulation;
using game::GlassGeometry;
using game::MeshFader;

namespace {

class Glass : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::SetFixedDeltaTime(0.02f);
        engine::Random::Seed(7);
    }

    /// A pane laid out as a scaled unit box, floating (no gravity) unless told otherwise.
    GameObject* Pane(glm::vec3 scale, float mass = 2, bool gravity = false) {
        GameObject* o = GameObject::Create("pane");
        o->transform.SetLocalScale(scale);
        o->AddComponent<engine::MeshFilter>();
        o->AddComponent<engine::MeshRenderer>();
        o->AddComponent<engine::MeshCollider>();
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->mass = mass;
        body->useGravity = gravity;
        o->AddComponent<BreakableSurface>();
        return o;
    }
    void Frames(int n) {
        // A frame as long as the fixed step runs one physics step, which lets the tests count a
        // pane's age in frames.
        for (int i = 0; i < n; ++i) engine.Step(engine::Time::FixedDeltaTime());
    }
    // Makes up a single contact along Z, so a test can call the handler with an exact speed and no
    // simulation in between.
    static engine::Collision Hit(glm::vec3 point, float speed) {
        engine::Collision c;
        c.relativeVelocity = {0, 0, -speed};
        c.contactCount = 1;
        c.contacts[0].point = point;
        return c;
    }
    // A broken pane is inactive at once but stays in the scene until its queued destruction, so
    // the active check leaves only unbroken panes and pieces.
    std::vector<BreakableSurface*> Panes() {
        std::vector<BreakableSurface*> out;
        for (engine::Transform* t : engine.ActiveScene().Roots())
            if (auto* s = t->gameObject().GetComponent<BreakableSurface>(); s && t->gameObject().ActiveSelf()) out.push_back(s);
        return out;
    }

    engine::Engine engine;
};

TEST_F(Glass, AUnitBoxPaneBecomesAPolygonWithThicknessAndAMeshOf24VerticesAnd36Indices) {
    GameObject* o = Pane({2, 1, 0.05f});
    Frames(1);
    auto* pane = o->GetComponent<BreakableSurface>();
    EXPECT_EQ(pane->Polygon, (std::vector<glm::vec2>{{-1, -0.5f}, {1, -0.5f}, {1, 0.5f}, {-1, 0.5f}}));
    EXPECT_FLOAT_EQ(pane->Thickness, 0.05f);
    // The size has moved into the polygon and the thickness; a scale left at (2, 1, 0.05) would
    // apply it twice.
    EXPECT_EQ(o->transform.LocalScale(), glm::vec3(1));
    EXPECT_FLOAT_EQ(pane->Area(), 2.0f);

    const auto& mesh = o->GetComponent<engine::MeshFilter>()->GetMesh();
    ASSERT_NE(mesh, nullptr);
    // Four corners in front, four behind and four for each of the four sides, as each face needs
    // its own normals. The triangles are 2 + 2 + 4 · 2 = 12, hence 36 indices.
    EXPECT_EQ(mesh->vertices.size(), 24u);
    EXPECT_EQ(mesh->normals.size(), 24u);
    EXPECT_EQ(mesh->triangles.size(), 36u);
    EXPECT_EQ(o->GetComponent<engine::MeshCollider>()->SharedMesh(), mesh) << "one mesh for rendering and collision";
    // Front fan, back fan (opposite winding), then the first side quad.
    EXPECT_EQ(std::vector<int>(mesh->triangles.begin(), mesh->triangles.begin() + 18),
              (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 8, 9, 10, 8, 10, 11}));
    EXPECT_EQ(mesh->vertices[0], glm::vec3(-1, -0.5f, 0.025f));
    EXPECT_EQ(mesh->vertices[4], glm::vec3(-1, -0.5f, -0.025f));
    EXPECT_EQ(mesh->normals[8], glm::vec3(0, -1, 0)) << "the bottom edge faces outwards";
    EXPECT_EQ(mesh->normals[12], glm::vec3(1, 0, 0));
}

TEST_F(Glass, AContactBreaksThePaneOnlyAboveTheImpactThresholdAndFromTheSixthStep) {
    struct Case {
        int steps;
        float speed;
        bool breaks;
    } cases[] = {
        {8, 50.0f, false},   // exactly the threshold is not above it
        {8, 50.01f, true},
        {5, 1000.0f, false}, // five physics steps old: too young however hard
        {6, 50.01f, true},
    };
    for (const Case& c : cases) {
        GameObject* o = Pane({2, 1, 0.05f});
        // This frame only starts the pane; its age counts from the next one, so c.steps more
        // frames give exactly that age.
        Frames(1);  // starts
        auto* pane = o->GetComponent<BreakableSurface>();
        Frames(c.steps);
        ASSERT_EQ(pane->Age(), c.steps);
        pane->OnCollisionEnter(Hit(o->transform.Position(), c.speed));
        EXPECT_EQ(!o->ActiveSelf(), c.breaks) << c.steps << " steps at " << c.speed;
        EXPECT_EQ(o->IsDestroyQueued(), c.breaks);
        Frames(1);
        // Clears panes and pieces alike, so that no case meets what the last one left.
        for (engine::Transform* t : engine.ActiveScene().Roots()) engine::Object::Destroy(&t->gameObject());
        Frames(1);
    }
}

TEST_F(Glass, ThePiecesOfABreakTileThePaneAndShareItsMass) {
    GameObject* o = Pane({2, 1, 0.05f}, 3);
    // Moved off the origin, so that a piece not placed as the pane would show.
    o->transform.SetPosition({5, 2, 0});
    o->transform.SetEulerAngles({0, 30, 0});
    engine::Handle<GameObject> pane(o);
    Frames(1);
    o->GetComponent<BreakableSurface>()->Break({0.2f, 0.1f});
    // Must be ignored, because the first break has already used up the pane. Otherwise the masses
    // below would add up to 6 instead of 3.
    o->GetComponent<BreakableSurface>()->Break({-0.5f, 0});  // a second contact in the same step
    auto pieces = Panes();
    // Remembered before the pieces' first frame and compared after it, which shows a piece that
    // rebuilds its mesh when it starts.
    std::vector<const engine::Mesh*> cutMeshes;
    for (BreakableSurface* p : pieces) {
        EXPECT_NEAR(glm::distance(p->transform().Position(), glm::vec3(5, 2, 0)), 0, 1e-4f) << "placed as the pane";
        cutMeshes.push_back(p->GetMeshFilter()->GetMesh().get());
    }
    Frames(1);
    for (size_t i = 0; i < pieces.size(); ++i)
        EXPECT_EQ(pieces[i]->GetMeshFilter()->GetMesh().get(), cutMeshes[i]) << "a piece's mesh is built once";
    ASSERT_GE(pieces.size(), 2u);
    ASSERT_LE(pieces.size(), 10u);
    float mass = 0, area = 0;
    for (BreakableSurface* p : pieces) {
        EXPECT_NE(&p->gameObject(), o);
        EXPECT_EQ(p->Age(), 0) << "a fresh piece";
        mass += p->GetRigidbody()->mass;
        area += p->Area();
        EXPECT_GT(p->Area(), 0) << "counter-clockwise";
        // A corner gives one vertex in front, one behind and four for the side that starts there:
        // a triangular piece has 18, a four-sided one 24.
        EXPECT_EQ(p->GetMeshFilter()->GetMesh()->vertices.size(), 6 * p->Polygon.size());
        EXPECT_EQ(&p->GetMeshFilter()->gameObject(), &p->gameObject()) << "references point at the piece's own parts";
        // Pieces keep the pane's placement, so their corners stay in its coordinates and must lie
        // within ±1 by ±0.5.
        for (const glm::vec2& q : p->Polygon) {
            EXPECT_LE(std::abs(q.x), 1 + 1e-4f);
            EXPECT_LE(std::abs(q.y), 0.5f + 1e-4f);
        }
    }
    EXPECT_NEAR(mass, 3, 1e-4f);
    // The pane's own 2 × 1: a gap between the pieces would lower the sum and an overlap would
    // raise it.
    EXPECT_NEAR(area, 2, 1e-4f);
    EXPECT_FALSE(pane) << "the pane itself is gone";
    EXPECT_EQ(engine.ActiveScene().Roots().size(), pieces.size()) << "the second contact made no more pieces";
}

TEST_F(Glass, APaneOfAreaNoMoreThanTheMinimumDoesNotBreak) {
    struct Case {
        float width;
        bool atMinimum;  // MinBreakArea set to the pane's own area
        bool breaks;
        glm::vec2 at{0};
    } cases[] = {{0.0999f, false, false},
                 {0.101f, false, true},
                 {0.5f, true, false},
                 {0.5f, false, false, {std::numeric_limits<float>::quiet_NaN(), 0}}};  // not a point: no break
    // The first two areas, 0.0999 · 0.1 = 0.00999 and 0.101 · 0.1 = 0.0101, lie on either side of
    // the default minimum.
    for (const Case& c : cases) {
        GameObject* o = Pane({c.width, 0.1f, 0.05f});
        Frames(1);
        auto* pane = o->GetComponent<BreakableSurface>();
        // Setting the minimum to the pane's own area shows that equal is not enough: the area must
        // exceed it.
        if (c.atMinimum) pane->MinBreakArea = pane->Area();
        pane->Break(c.at);
        EXPECT_EQ(!o->ActiveSelf(), c.breaks) << c.width;
    }
}

TEST_F(Glass, APolygonOfFewerThanThreePointsBuildsNoMesh) {
    GameObject* o = Pane({1, 1, 1});
    // Set before the first frame, so the pane finds a polygon already there and does not derive
    // one from its box.
    o->GetComponent<BreakableSurface>()->Polygon = {{0, 0}, {1, 0}};
    Frames(1);
    EXPECT_EQ(o->GetComponent<engine::MeshFilter>()->GetMesh(), nullptr);
    o->GetComponent<BreakableSurface>()->Break({0, 0});
    EXPECT_TRUE(o->ActiveSelf()) << "no area, no break";
}

TEST_F(Glass, APieceFallingOutOfTheWorldIsRemoved) {
    GameObject* o = Pane({1, 1, 0.05f});
    // Gravity is off for this pane, so its place alone gets it removed, not a fall.
    o->transform.SetPosition({0, -1001, 0});
    engine::Handle<GameObject> handle(o);
    Frames(2);
    EXPECT_FALSE(handle);
}

TEST_F(Glass, AFallingBodyShattersAPaneAndThePiecesFall) {
    // A pane lying flat on two rails; a heavy ball comes down on it fast.
    for (float x : {-0.9f, 0.9f}) {
        // The rails' tops are at -0.525 + 0.5 = -0.025, half the pane's thickness below 0, so the
        // pane rests with its centre at y = 0. They support it only beyond x = ±0.8 and leave the
        // middle open.
        GameObject* rail = GameObject::Create("rail");
        rail->transform.SetPosition({x, -0.525f, 0});
        rail->AddComponent<engine::BoxCollider>()->size = {0.2f, 1, 2};
        rail->GetComponent<engine::BoxCollider>()->Refresh();
    }
    GameObject* o = Pane({2, 2, 0.05f}, 2, true);
    o->transform.SetEulerAngles({90, 0, 0});
    Frames(20);
    ASSERT_NEAR(o->transform.Position().y, 0, 0.02f) << "resting on the rails";

    GameObject* ball = GameObject::Create("ball");
    ball->transform.SetPosition({0.3f, 3, 0.2f});
    ball->AddComponent<engine::SphereCollider>()->radius = 0.25f;
    auto* body = ball->AddComponent<engine::Rigidbody>();
    body->mass = 20;
    Frames(1);
    // At 60 units a second the ball covers 1.2 units a step, so from y = 3 it reaches the pane
    // within the five frames that follow.
    body->SetVelocity({0, -60, 0});
    Frames(5);
    auto pieces = Panes();
    ASSERT_GE(pieces.size(), 2u);
    float mass = 0;
    for (BreakableSurface* p : pieces) mass += p->GetRigidbody()->mass;
    EXPECT_NEAR(mass, 2, 1e-4f);
    Frames(50);
    int fallen = 0;
    for (BreakableSurface* p : Panes()) fallen += p->transform().Position().y < -1 ? 1 : 0;
    EXPECT_GT(fallen, 0) << "pieces between the rails fall";
}

TEST_F(Glass, AFaderFadesABodyAtRestAndRemovesItBeforeItIsFullyClear) {
    GameObject* ground = GameObject::Create("ground");
    ground->transform.SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->size = {100, 1, 100};
    ground->GetComponent<engine::BoxCollider>()->Refresh();
    GameObject* o = GameObject::Create("piece");
    o->transform.SetPosition({0, 0.5f, 0});
    o->AddComponent<engine::BoxCollider>();
    o->AddComponent<engine::Rigidbody>();
    auto* renderer = o->AddComponent<engine::MeshRenderer>();
    auto* fader = o->AddComponent<MeshFader>();
    engine::Handle<GameObject> handle(o);
    int frames = 0;
    // Waits for the body to fall asleep, with a limit so that a restless one fails the test
    // instead of hanging it.
    while (!fader->FadeStarted() && frames < 1000) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(fader->FadeStarted()) << "the body came to rest";
    EXPECT_TRUE(o->GetComponent<engine::Rigidbody>()->IsSleeping());
    EXPECT_FLOAT_EQ(renderer->Color().a, 1);
    Frames(50);  // one second
    // Half the opacity gone after 50 steps of 0.02 s puts the full fade at two seconds, or 100
    // steps.
    EXPECT_NEAR(renderer->Color().a, 0.5f, 0.03f);
    // At step 99 about 1% of the opacity is left and the object still exists; two steps later it
    // has been destroyed.
    Frames(49);
    ASSERT_TRUE(handle);
    EXPECT_GT(renderer->Color().a, 0) << "never fully clear";
    Frames(2);
    EXPECT_FALSE(handle);

    // Without a rigidbody there is no rest to detect, so the fade does not begin.
    GameObject* bodiless = GameObject::Create("bodiless");
    auto* idle = bodiless->AddComponent<MeshFader>();
    Frames(10);
    EXPECT_FALSE(idle->FadeStarted());
}

TEST_F(Glass, TheDemoSceneShattersItsPaneUnderTheFallingWeight) {
    const engine::Status loaded =
        engine::SceneLoader::LoadFile(engine.ActiveScene(), std::string(FL_SOURCE_DIR) + "/content/scenes/glass_demo.json");
    ASSERT_TRUE(loaded) << loaded.Message();
    // Half a second makes the pane old enough to break and shows that it stays whole until the
    // weight is made fast.
    Frames(25);
    ASSERT_EQ(Panes().size(), 1u);
    GameObject::Find("/Weight")->GetComponent<engine::Rigidbody>()->SetVelocity({0, -60, 0});
    Frames(25);
    EXPECT_GE(Panes().size(), 2u);
    EXPECT_LE(Panes().size(), 10u);
}

TEST(DelaunayTriangulation, VerifyTellsAProperTriangulationFromOneWithAPointInsideACircumcircle) {
    DelaunayTriangulation d;
    d.Vertices = {{-1, 0}, {1, 0}, {0, 0.5f}, {0, -0.5f}};
    // The circle through (-1, 0), (1, 0) and (0, 0.5) has its centre at (0, -0.75) and radius
    // 1.25, so (0, -0.5) lies only 0.25 from the centre, well inside.
    d.Triangles = {0, 1, 2, 0, 3, 1};  // split along the long diagonal: each far corner is inside
    EXPECT_FALSE(d.Verify());
    // Now the left triangle's circle has centre (-0.375, 0) and radius 0.625, and (1, 0) is 1.375
    // away, outside; the right one mirrors it.
    d.Triangles = {0, 3, 2, 3, 1, 2};  // split along the short one
    EXPECT_TRUE(d.Verify());

    d.Triangles = {0, 3, 7};
    EXPECT_FALSE(d.Verify()) << "an index outside Vertices";
    d.Triangles = {0, 3};
    EXPECT_FALSE(d.Verify()) << "a partial triangle";
    d.Clear();
    EXPECT_TRUE(d.Vertices.empty());
    EXPECT_TRUE(d.Triangles.empty());
    EXPECT_TRUE(d.Verify());
}

TEST(DelaunayTriangulation, TheDualOfTheVoronoiDiagramIsDelaunay) {
    engine::Random::Seed(3);
    std::vector<glm::vec2> sites;
    for (int i = 0; i < 60; ++i) sites.emplace_back(engine::Random::Range(-5.0f, 5.0f), engine::Random::Range(-5.0f, 5.0f));
    DelaunayTriangulation d;
    GlassGeometry::Triangulate(sites, d);
    // Triangles holds three indices per triangle, so this asks for more than 60 triangles.
    EXPECT_GT(d.Triangles.size(), 3u * 60);
    EXPECT_TRUE(d.Verify());
    // Reuses d, so six indices also show that the earlier result was replaced. Of the two ways to
    // split these points, Verify accepts only the one along the short diagonal.
    GlassGeometry::Triangulate({{-1, 0}, {1, 0}, {0, 0.5f}, {0, -0.5f}}, d);
    EXPECT_EQ(d.Triangles.size(), 6u);
    EXPECT_TRUE(d.Verify());
}

TEST(GlassGeometry, InCircleIsPositiveInsideACounterClockwiseTriangle) {
    glm::vec2 a(0, 0), b(1, 0), c(0, 1);
    EXPECT_GT(GlassGeometry::InCircle(a, b, c, {0.5f, 0.5f}), 0);
    EXPECT_LT(GlassGeometry::InCircle(a, b, c, {2, 2}), 0);
    EXPECT_NEAR(GlassGeometry::InCircle(a, b, c, {1, 1}), 0, 1e-9) << "on the circle";
    EXPECT_LT(GlassGeometry::InCircle(a, c, b, {0.5f, 0.5f}), 0) << "clockwise flips the sign";
}

TEST(GlassGeometry, CellsClippedToAPolygonCoverItWithoutOverlapAndAMissedCellIsEmpty) {
    const std::vector<glm::vec2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_FLOAT_EQ(GlassGeometry::PolygonArea(square), 1);
    EXPECT_FLOAT_EQ(GlassGeometry::PolygonArea({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), -1) << "clockwise is negative";

    // The border between the first two sites is x = 0.5 and halves the square; the third site is
    // so far off that its cell does not reach it.
    auto diagram = GlassGeometry::BuildVoronoi({{0.25f, 0.5f}, {0.75f, 0.5f}, {5, 5}});
    std::vector<glm::vec2> cell;
    GlassGeometry::ClipCell(diagram, 0, square, cell);
    EXPECT_NEAR(GlassGeometry::PolygonArea(cell), 0.5f, 1e-6f);
    GlassGeometry::ClipCell(diagram, 1, square, cell);
    EXPECT_NEAR(GlassGeometry::PolygonArea(cell), 0.5f, 1e-6f);
    for (const glm::vec2& p : cell) EXPECT_GE(p.x, 0.5f - 1e-6f);
    // A leftover point that would survive if ClipCell only appended.
    cell.push_back({9, 9});
    GlassGeometry::ClipCell(diagram, 2, square, cell);
    EXPECT_TRUE(cell.empty()) << "the far site's cell misses the square (and the list is cleared first)";
}

TEST(GlassGeometry, CellsTileAPolygonWhereverItLies) {
    // Sites and pane far from the origin too: the integer grid of the diagram must not overflow
    // (a millionth of a unit passes the int range at 2147.48 units).
    for (glm::vec2 offset : {glm::vec2(0), glm::vec2(2147.5f, -2147.5f), glm::vec2(-30000, 12000)}) {
        const std::vector<glm::vec2> square{offset + glm::vec2(-1, -1), offset + glm::vec2(1, -1),
                                            offset + glm::vec2(1, 1), offset + glm::vec2(-1, 1)};
        std::vector<glm::vec2> sites;
        // A spiral: 2.4 radians and 0.1 of radius per site, from 0.05 to 0.95, so the ten sites
        // are distinct and all inside the 2 × 2 square.
        for (int i = 0; i < 10; ++i)
            sites.push_back(offset + glm::vec2(std::cos(float(i) * 2.4f), std::sin(float(i) * 2.4f)) * (0.1f * float(i) + 0.05f));
        const auto diagram = GlassGeometry::BuildVoronoi(sites);
        float area = 0;
        int cells = 0;
        std::vector<glm::vec2> cell;
        for (int i = 0; i < 10; ++i) {
            GlassGeometry::ClipCell(diagram, i, square, cell);
            area += GlassGeometry::PolygonArea(cell);
            cells += cell.empty() ? 0 : 1;
        }
        // Near 30000 neighbouring floats are about 0.002 apart, so the area cannot be held to a
        // tighter bound as it is near the origin.
        EXPECT_NEAR(area, 4, 0.02f) << offset.x;
        // Every site lies inside the square, so its own cell must keep some area there.
        EXPECT_EQ(cells, 10) << offset.x;
    }
}

}  // namespace
