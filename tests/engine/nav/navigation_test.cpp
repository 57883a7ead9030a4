/*
 * Walks agents over a small floor split by a wall, and queries the mesh directly for positions and
 * paths. The scenery is created first; the first engine step then builds the mesh from it, and
 * only after that are paths asked for or destinations set. Movement is checked by stepping frames
 * of 0.02 seconds and reading positions, with tolerances in world units. Failed and partial paths
 * are told apart by the returned status, and the corner list shows how far a path reaches.
 */
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavWalkable.h"
#include "engine/physics/BoxCollider.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

using engine::GameObject;
using engine::NavAgent;
using engine::NavMesh;

namespace {

// SetUp gives each test the same floor and wall; tests add agents and further scenery.
class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::SetFixedDeltaTime(0.02f);
        // A 20 x 20 floor with its top at height 0, and a wall across the middle, open at both ends.
        Scenery("floor", {0, -0.5f, 0}, {20, 1, 20}, true);
        // The wall covers x from -0.5 to 0.5 and z from -6 to 6. The floor runs to 10 either way,
        // which leaves a gap 4 wide at both ends.
        wall_ = Scenery("wall", {0, 1, 0}, {1, 2, 12}, false);
    }
    // The size goes to the collider, not to the transform's scale. With walkable false the box is
    // an obstacle.
    GameObject* Scenery(const char* name, glm::vec3 at, glm::vec3 size, bool walkable) {
        GameObject* o = GameObject::Create(name);
        o->transform.SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->size = size;
        o->AddComponent<engine::NavWalkable>()->walkable = walkable;
        return o;
    }
    NavAgent* Agent(glm::vec3 at) {
        GameObject* o = GameObject::Create("agent");
        o->transform.SetPosition(at);
        return o->AddComponent<NavAgent>();
    }
    /// Steps until the agent arrives (or the limit); returns the frames taken.
    int WalkUntilArrived(NavAgent* agent, int limit, float* closestToWall = nullptr) {
        // The limit is returned both for an arrival in the last frame and for none at all, so
        // callers check HasArrived as well.
        for (int i = 0; i < limit; ++i) {
            engine.Step(0.02f);
            glm::vec3 p = agent->transform().Position();
            // Keeps the smallest distance from the wall's middle plane while the agent is level
            // with the wall, that is with z between -6 and 6. The caller starts it at a large
            // number; a result below 0.5 would mean being inside the wall.
            if (closestToWall && std::abs(p.z) < 6) *closestToWall = std::min(*closestToWall, std::abs(p.x));
            if (agent->HasArrived()) return i + 1;
        }
        return limit;
    }
    engine::Engine engine;
    GameObject* wall_ = nullptr;
};

TEST_F(Navigation, TheMeshIsBuiltFromWalkableSceneryAndLeavesObstaclesOut) {
    engine.Step(0.02f);
    NavMesh& nav = NavMesh::Get();
    ASSERT_TRUE(nav.IsBuilt());
    glm::vec3 p;
    ASSERT_TRUE(nav.SamplePosition({-5, 0.3f, 2}, p));
    EXPECT_NEAR(p.y, 0, 0.2f);
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(nav.FindPath({-5, 0, 0}, {5, 0, 0}, corners).IsOk());
    // A straight line would have two corners, the start and the end; a way round needs at least
    // one more.
    ASSERT_GE(corners.size(), 3u) << "the path bends round the wall";
    // Corners must lie past an end of the wall or beside it. 5.9 leaves a little room below the
    // wall's end at 6.
    for (const glm::vec3& c : corners) EXPECT_TRUE(std::abs(c.z) > 5.9f || std::abs(c.x) > 0.5f);
    EXPECT_FALSE(nav.SamplePosition({0, 5, 40}, p)) << "nothing far off the floor";
}

/// A path to a point the floor does not connect to is partial and ends at the nearest reachable
/// point; one to a point far off every walkable surface fails and says why.
TEST_F(Navigation, APathToAnUnreachablePointIsReportedAsPartial) {
    // Made before the step that builds the mesh. The island covers x from 27 to 33 and the floor
    // ends at 10, so nothing joins them.
    Scenery("island", {30, -0.5f, 0}, {6, 1, 6}, true);
    engine.Step(0.02f);
    NavMesh& nav = NavMesh::Get();
    std::vector<glm::vec3> corners;
    EXPECT_TRUE(nav.FindPath({-5, 0, 0}, {-5, 0, 8}, corners).IsOk());
    ASSERT_TRUE(nav.FindPath({-5, 0, 0}, {30, 0, 0}, corners).IsPartial());
    ASSERT_FALSE(corners.empty());
    EXPECT_GT(corners.back().x, 9) << "the path ends at the edge of the floor nearest the island";
    EXPECT_LT(corners.back().x, 10.01f);
    const engine::Status none = nav.FindPath({-5, 0, 0}, {0, 5, 40}, corners);
    EXPECT_TRUE(none.IsFailed());
    EXPECT_EQ(none.Message(), "the destination is off the navigation mesh");
    // The corners of the partial path above must be cleared, so a failure leaves no old path
    // behind.
    EXPECT_TRUE(corners.empty());
}

TEST_F(Navigation, WithoutWalkableSceneryTheBuildFailsAndNoPathIsFound) {
    // With the floor inactive nothing walkable is left for the build, which is called directly
    // here to read its status.
    for (GameObject* o : {GameObject::Find("floor"), wall_}) o->SetActive(false);
    NavMesh& nav = NavMesh::Get();
    const engine::Status built = nav.Build();
    EXPECT_TRUE(built.IsFailed());
    EXPECT_EQ(built.Message(), "no walkable scenery");
    EXPECT_FALSE(nav.IsBuilt());
    std::vector<glm::vec3> corners;
    EXPECT_EQ(nav.FindPath({-5, 0, 0}, {5, 0, 0}, corners).Message(), "no navigation mesh");
    EXPECT_TRUE(corners.empty());
}

TEST_F(Navigation, AnAgentWalksRoundAnObstacleAndReportsArrival) {
    NavAgent* agent = Agent({-5, 0, 0});
    agent->speed = 5;
    // One frame first, so that the mesh exists when the destination is set.
    engine.Step(0.02f);
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    EXPECT_FALSE(agent->HasArrived());
    float closest = 100;
    int frames = WalkUntilArrived(agent, 1500, &closest);
    ASSERT_TRUE(agent->HasArrived()) << "after " << frames << " frames at " << agent->transform().Position().x;
    EXPECT_LT(glm::distance(agent->transform().Position(), glm::vec3(5, 0, 0)), 0.2f);
    EXPECT_GT(closest, 0.5f) << "never walked through the wall";
    // At speed 5 a frame covers at most 0.1 units, so this asks for more than 120 frames. The
    // straight line is 10 units; the way round the wall's end is about 16.
    EXPECT_GT(frames * 0.02f * agent->speed, 12.0f) << "the way round is longer than the straight line";
    EXPECT_EQ(agent->Velocity(), glm::vec3(0));
}

TEST_F(Navigation, AStoppedAgentStandsStillKeepsItsDestinationAndResumes) {
    // At z -8 the way to x 5 passes the end of the wall, so the walk is a straight line.
    NavAgent* agent = Agent({-5, 0, -8});
    engine.Step(0.02f);
    ASSERT_TRUE(agent->SetDestination({5, 0, -8}));
    for (int i = 0; i < 60; ++i) engine.Step(0.02f);
    glm::vec3 moved = agent->transform().Position();
    EXPECT_GT(moved.x, -4.0f);
    agent->isStopped = true;
    // One frame for the stop to take effect; the 50 frames after it are measured from here.
    engine.Step(0.02f);
    glm::vec3 held = agent->transform().Position();
    for (int i = 0; i < 50; ++i) engine.Step(0.02f);
    EXPECT_LT(glm::distance(agent->transform().Position(), held), 1e-3f);
    // Standing still is not arriving: the destination stays pending until the agent moves on.
    EXPECT_FALSE(agent->HasArrived());
    agent->isStopped = false;
    WalkUntilArrived(agent, 1000);
    EXPECT_TRUE(agent->HasArrived());
    EXPECT_NEAR(agent->transform().Position().x, 5, 0.2f);
}

TEST_F(Navigation, ADestinationSetterFollowsAMovingTargetAndArrivalHonoursTheStoppingDistance) {
    NavAgent* agent = Agent({-5, 0, -8});
    agent->stoppingDistance = 1.5f;
    auto* setter = agent->gameObject().AddComponent<engine::DestinationSetter>();
    GameObject* target = GameObject::Create("target");
    target->transform.SetPosition({-5, 0, 5});
    setter->target = engine::Handle(target);
    WalkUntilArrived(agent, 1000);
    ASSERT_TRUE(agent->HasArrived());
    float d = glm::distance(agent->transform().Position(), target->transform.Position());
    // Arrival counts at 1.5 units from the target, with 0.05 of slack; the lower bound shows that
    // the agent did not walk on up to it.
    EXPECT_LE(d, 1.5f + 0.05f);
    EXPECT_GT(d, 1.0f) << "stops short of the target";

    target->transform.SetPosition({6, 0, 5});
    // A single frame must be enough for the setter to pass on the new place and withdraw the
    // arrival. The target is now across the wall, so the agent needs a new path and not just a
    // longer one.
    engine.Step(0.02f);
    EXPECT_FALSE(agent->HasArrived()) << "the target moved on";
    WalkUntilArrived(agent, 1500);
    EXPECT_TRUE(agent->HasArrived());
    EXPECT_LE(glm::distance(agent->transform().Position(), target->transform.Position()), 1.55f);
}

// Agents sent to one spot from both sides at once: the crowd keeps them apart, the first there
// stands on it and the others arrive where they meet one arrived before them.
TEST_F(Navigation, AgentsSentToOneSpotAllArriveWithoutOverlapping) {
    std::vector<NavAgent*> agents;
    for (float x : {-6.0f, 6.0f, -7.0f, 7.0f}) agents.push_back(Agent({x, 0, -8}));
    engine.Step(0.02f);
    for (NavAgent* a : agents) ASSERT_TRUE(a->SetDestination({0, 0, -8}));
    bool all = false;
    for (int i = 0; i < 1500 && !all; ++i) {
        engine.Step(0.02f);
        // Starts over each frame, so the loop ends only when all agents report arrival in the same
        // frame.
        all = true;
        for (NavAgent* a : agents) all = all && a->HasArrived();
    }
    ASSERT_TRUE(all);
    for (size_t a = 0; a < agents.size(); ++a) {
        const glm::vec3 p = agents[a]->transform().Position();
        EXPECT_LT(glm::distance(p, glm::vec3(0, 0, -8)), 2.5f) << a;
        // Starting at a + 1 looks at each pair once. The agents share one radius, so twice that is
        // touching distance; 0.1 allows for slight contact.
        for (size_t b = a + 1; b < agents.size(); ++b)
            EXPECT_GT(glm::distance(p, agents[b]->transform().Position()), 2 * agents[a]->radius - 0.1f) << a << " and " << b;
    }
}

TEST_F(Navigation, AnAgentHoldsStillAtTimeScaleZero) {
    NavAgent* agent = Agent({-5, 0, -8});
    engine.Step(0.02f);
    agent->SetDestination({5, 0, -8});
    // Sets the agent walking first, so that the later stillness comes from the time scale. The
    // positions are then compared exactly, as no movement at all is allowed.
    for (int i = 0; i < 20; ++i) engine.Step(0.02f);
    glm::vec3 p = agent->transform().Position();
    engine::Time::SetTimeScale(0);
    for (int i = 0; i < 20; ++i) engine.Step(0.02f);
    EXPECT_EQ(agent->transform().Position(), p);
}

}  // namespace
