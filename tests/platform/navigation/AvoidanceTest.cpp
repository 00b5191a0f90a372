// Local avoidance between agents and the per-agent plan counters: walkers
// keep clear of each other without planning their paths again.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Engine.h"

namespace vex::test {
namespace {

// Walks NavMeshAgents over an open floor in steps of 1/60 second and checks how close they came,
// whether they arrived and how often they planned. The fixture lays the floor before each test;
// Agent() places walkers, SetDestination() gives them paths, and Run() then steps the engine and
// returns the smallest distance between any pair. The tests compare that distance with the agents'
// radii and read the plan counters, per agent or summed in the NavMesh stats. The last test goes
// without the fixture because it needs a scene with no floor.
class AvoidanceTest : public ::testing::Test {
protected:
    Engine engine;
    void SetUp() override {
        GameObject* floor = engine.CreateGameObject("Floor");
        // The box is 1 high and centred at -0.5, so its top lies at y = 0, where the agents are
        // placed.
        floor->transform().setPosition(Vector3(0, -0.5f, 0));
        floor->AddComponent<BoxCollider>()->size = Vector3(30, 1, 30);
    }
    NavMeshAgent* Agent(const Vector3& pos, bool avoid = true) {
        GameObject* o = engine.CreateGameObject("Walker");
        o->transform().setPosition(pos);
        auto* a = o->AddComponent<NavMeshAgent>();
        a->speed = 2.0f;
        a->stoppingDistance = 0.2f;
        a->avoidance = avoid;
        return a;
    }
    static float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
    // Runs `seconds` of frames; the closest any two agents came.
    float Run(const std::vector<NavMeshAgent*>& agents, float seconds) {
        float closest = 1e9f;
        for (int f = 0; f < static_cast<int>(seconds * 60.0f); ++f) {
            engine.Frame(1.0f / 60.0f);
            for (size_t i = 0; i < agents.size(); ++i)
                for (size_t j = i + 1; j < agents.size(); ++j)
                    closest =
                        std::min(closest, Flat(agents[i]->transform().position(), agents[j]->transform().position()));
        }
        return closest;
    }
};

TEST_F(AvoidanceTest, TwoWalkersHeadOnPassEachOtherOnlyWhenAvoiding) {
    struct Case {
        bool avoid;
        bool keptApart;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.avoid ? "avoiding" : "not avoiding");
        NavMeshAgent* a = Agent(Vector3(-5, 0, 0), c.avoid);
        // The lanes lie 0.05 apart, so without avoidance the two pass well inside the 0.2 limit
        // below.
        NavMeshAgent* b = Agent(Vector3(5, 0, 0.05f), c.avoid);
        ASSERT_TRUE(a->SetDestination(Vector3(5, 0, 0)));
        ASSERT_TRUE(b->SetDestination(Vector3(-5, 0, 0.05f)));
        const float closest = Run({a, b}, 9.0f);
        if (c.keptApart)
            EXPECT_GE(closest, a->radius + b->radius - 0.03f);
        else
            EXPECT_LT(closest, 0.2f);  // straight through each other
        EXPECT_LT(Flat(a->transform().position(), Vector3(5, 0, 0)), 0.3f);
        EXPECT_LT(Flat(b->transform().position(), Vector3(-5, 0, 0.05f)), 0.3f);
        EXPECT_EQ(a->pathSearchCount(), 1);  // the step was bent, the path kept
        EXPECT_EQ(a->replanCount(), 0);
        // Both cases share one engine, so this pair must be gone before the next one walks the
        // same line.
        a->gameObject().SetActive(false);
        b->gameObject().SetActive(false);
    }
}

TEST_F(AvoidanceTest, TwelveWalkersCrossingTheMiddleKeepClearAndArrive) {
    std::vector<NavMeshAgent*> agents;
    std::vector<Vector3> goals;
    constexpr int kCount = 12;
    for (int i = 0; i < kCount; ++i) {
        // Steps of 30 degrees round a circle of radius 6: i = 3 starts at about (0, 0, 6) and
        // heads for (0, 0, -6), so all the straight lines meet in the centre.
        const float angle = 6.2831853f * static_cast<float>(i) / kCount;
        const Vector3 at(6.0f * std::cos(angle), 0, 6.0f * std::sin(angle));
        agents.push_back(Agent(at));
        goals.push_back(-at);
    }
    for (int i = 0; i < kCount; ++i) ASSERT_TRUE(agents[i]->SetDestination(goals[i]));
    const float closest = Run(agents, 20.0f);
    // Agent() leaves the radius alone, so twice the first agent's radius stands for any pair.
    EXPECT_GE(closest, 2 * agents[0]->radius - 0.08f);
    uint64_t replans = 0;
    for (int i = 0; i < kCount; ++i) {
        EXPECT_LT(Flat(agents[i]->transform().position(), goals[i]), 0.5f) << i;
        replans += static_cast<uint64_t>(agents[i]->replanCount());
    }
    EXPECT_EQ(replans, 0u);
    // Shows that avoidance steps really ran, and the walkers did not just happen to miss each
    // other.
    EXPECT_GT(engine.system<NavMesh>().stats().avoidanceSteps, 0u);
}

TEST_F(AvoidanceTest, FiftyOneWalkersSwappingSidesPassThroughEachOthersRanks) {
    std::vector<NavMeshAgent*> agents;
    std::vector<Vector3> goals;
    for (int i = 0; i < 51; ++i) {
        const int side = i % 2;  // 26 from the left, 25 from the right
        const int k = i / 2;
        // Three columns and up to nine rows a side, 1.2 apart, the right side shifted by half a
        // row. For i = 7, side is 1 and k is 3, so the start is (7, 0, -3) and the goal (-7, 0,
        // -5.1).
        const float x = (side ? 1.0f : -1.0f) * (7.0f + 1.2f * static_cast<float>(k % 3));
        const float z = -4.8f + 1.2f * static_cast<float>(k / 3) + (side ? 0.6f : 0.0f);
        agents.push_back(Agent(Vector3(x, 0, z)));
        // Posts on the far side with room between them (a packed block there would wall off its back rows).
        goals.emplace_back(-(side ? 1.0f : -1.0f) * (7.0f + 2.0f * static_cast<float>(k % 3)), 0, 1.7f * z);
    }
    for (size_t i = 0; i < agents.size(); ++i) ASSERT_TRUE(agents[i]->SetDestination(goals[i]));
    const float closest = Run(agents, 30.0f);
    EXPECT_GE(closest, 2 * agents[0]->radius - 0.1f);
    int arrived = 0, replans = 0;
    for (size_t i = 0; i < agents.size(); ++i) {
        arrived += Flat(agents[i]->transform().position(), goals[i]) < 0.6f ? 1 : 0;
        replans += agents[i]->replanCount();
    }
    EXPECT_EQ(arrived, 51);
    EXPECT_EQ(replans, 0);
}

TEST_F(AvoidanceTest, AStandingAgentIsWalkedAroundAndAJumpPlansTheSameLegAgain) {
    // The post never gets a destination, yet the walker must still count it as an obstacle.
    NavMeshAgent* post = Agent(Vector3(0, 0, 0));
    NavMeshAgent* walker = Agent(Vector3(-6, 0, 0));
    ASSERT_TRUE(walker->SetDestination(Vector3(6, 0, 0)));
    const float closest = Run({post, walker}, 8.0f);
    EXPECT_GE(closest, post->radius + walker->radius - 0.03f);
    EXPECT_LT(Flat(post->transform().position(), Vector3(0, 0, 0)), 0.05f);  // the standing one stayed put
    EXPECT_LT(Flat(walker->transform().position(), Vector3(6, 0, 0)), 0.3f);
    // Setting the same destination again (as a follower does every frame) keeps the path.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(walker->SetDestination(Vector3(6, 0, 0)));
        engine.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(walker->pathSearchCount(), 1);
    EXPECT_EQ(walker->replanCount(), 0);
    // Carried far off by something else, it plans the same leg once more, and says so.
    walker->transform().setPosition(Vector3(6, 0, 8));
    // The move is noticed in the next frame without another SetDestination() call, and counts as
    // both a search and a replan.
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(walker->pathSearchCount(), 2);
    EXPECT_EQ(walker->replanCount(), 1);
    EXPECT_EQ(engine.system<NavMesh>().stats().replans, 1u);
}

TEST_F(AvoidanceTest, AChaserKeepsItsPathWhileItsTargetRunsRoundAPillar) {
    GameObject* pillar = engine.CreateGameObject("Pillar");
    pillar->transform().setPosition(Vector3(0, 1, 0));
    pillar->AddComponent<BoxCollider>()->size = Vector3(2, 2, 2);
    NavMeshAgent* chaser = Agent(Vector3(-6, 0, 0));
    chaser->speed = 3.0f;
    chaser->stoppingDistance = 0.8f;
    // A circle of radius 4 at 0.4 radians a second is 1.6 m/s, slower than the chaser's 3; the 12
    // seconds cover 4.8 radians, about three quarters of a lap.
    const auto runner = [](float t) { return Vector3(4.0f * std::cos(0.4f * t), 0, 4.0f * std::sin(0.4f * t)); };
    bool insidePillar = false;
    float t = 0.0f;
    for (int f = 0; f < 12 * 60; ++f, t += 1.0f / 60.0f) {
        ASSERT_TRUE(chaser->SetDestination(runner(t)));  // as a chase sets it, every frame
        engine.Frame(1.0f / 60.0f);
        const Vector3 p = chaser->transform().position();
        // The pillar is 2 wide, so its sides lie 1 from the centre; a single frame inside is
        // remembered to the end.
        insidePillar = insidePillar || (std::abs(p.x) < 1.0f && std::abs(p.z) < 1.0f);
    }
    EXPECT_FALSE(insidePillar);
    EXPECT_LT(Flat(chaser->transform().position(), runner(t)), 2.0f);  // it kept up
    // The path's end follows the runner over the mesh: planned once or twice, where planning
    // whenever she left the polygon of the path's end takes a dozen plans here.
    EXPECT_LE(chaser->pathSearchCount(), 3);
    // Replans are counted apart from searches: the first plan of a leg adds to pathSearchCount()
    // alone.
    EXPECT_EQ(chaser->replanCount(), 0);
    EXPECT_GT(engine.system<NavMesh>().stats().targetMoves, 600u);
}

TEST(NavigationWithoutFloor, TheSceneIsNamedOnceAndItsAgentsStandStill) {
    // The capture is shared by the whole process, so lines from earlier tests would otherwise be
    // counted below.
    Log::ClearCapture();
    Engine engine;
    GameObject* o = engine.CreateGameObject("Walker");
    o->transform().setPosition(Vector3(1, 0, 2));
    auto* agent = o->AddComponent<NavMeshAgent>();
    EXPECT_FALSE(agent->SetDestination(Vector3(5, 0, 5)));
    // Ten more frames give the message chances to repeat; it must still appear once.
    engine.RunFrames(10);
    int said = 0;
    for (const std::string& line : Log::Captured())
        if (line.find("Navigation: no navigation mesh can be built for scene") != std::string::npos) ++said;
    EXPECT_EQ(said, 1);
    EXPECT_EQ(o->transform().position(), Vector3(1, 0, 2));
    EXPECT_EQ(glm::length(agent->desiredVelocity()), 0.0f);
}

}  // namespace
}  // namespace vex::test
