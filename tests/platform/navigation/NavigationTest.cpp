// Navigation: building and caching the mesh, paths around walls, agents
// walking and stopping, unreachable destinations.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"

namespace vex::test {
namespace {

class NavigationTest : public ::testing::Test {
protected:
    Engine engine;

    GameObject* Box(const std::string& name, const Vector3& pos, const Vector3& size) {
        GameObject* o = engine.CreateGameObject(name);
        o->transform().setPosition(pos);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    // A 20 x 20 floor with a wall across the middle, open at both ends.
    void Room(float floorY = 0.0f) {
        Box("Floor", Vector3(0, floorY - 0.5f, 0), Vector3(20, 1, 20));
        Box("Wall", Vector3(0, floorY + 1.5f, 0), Vector3(14, 3, 0.5f));
    }
    NavMeshAgent* Agent(const Vector3& pos) {
        GameObject* o = engine.CreateGameObject("Npc");
        o->transform().setPosition(pos);
        auto* a = o->AddComponent<NavMeshAgent>();
        a->speed = 3.5f;
        return a;
    }
};

TEST_F(NavigationTest, PathGoesAroundTheWall) {
    Room();
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(engine, Vector3(0, 0, -5), Vector3(0, 0, 5), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.back().z, 5.0f, 0.05f);
    float widest = 0.0f;
    for (const Vector3& c : path.corners) widest = std::max(widest, std::abs(c.x));
    EXPECT_GT(widest, 7.0f);  // round an end of the 14 m wall
}

TEST_F(NavigationTest, AgentWalksAroundTheWallAndStopsWithinStoppingDistance) {
    Room();
    NavMeshAgent* agent = Agent(Vector3(2, 0, -5));
    agent->stoppingDistance = 0.5f;
    agent->updateRotation = true;
    ASSERT_TRUE(agent->SetDestination(Vector3(2, 0, 5)));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_GT(agent->remainingDistance(), 10.0f);
    EXPECT_NEAR(glm::length(agent->desiredVelocity()), 3.5f, 1e-3f);
    // The debug view shows the path as line segments from the agent on.
    const DebugLines lines = engine.system<PhysicsWorld>().debugLines();
    const auto pathLines = std::count_if(lines.begin(), lines.end(),
                                         [](const DebugLine& l) { return l.kind == DebugLine::Kind::AgentPath; });
    EXPECT_EQ(static_cast<size_t>(pathLines), agent->path().corners.size() - 1);
    Transform& t = agent->transform();
    bool crossedThroughWall = false;
    for (int i = 0; i < 60 * 12; ++i) {
        const float before = t.position().z;
        engine.Frame(1.0f / 60.0f);
        const float after = t.position().z;
        if (before < 0.0f && after >= 0.0f && std::abs(t.position().x) < 7.0f) crossedThroughWall = true;
    }
    EXPECT_FALSE(crossedThroughWall);
    EXPECT_NEAR(t.position().y, 0.0f, 0.03f);  // feet on the floor
    const float left = glm::length(t.position() - Vector3(2, 0, 5));
    EXPECT_LE(left, 0.5f + 0.06f);
    EXPECT_GT(left, 0.3f);  // it stopped, not walked on to the point
    EXPECT_LE(agent->remainingDistance(), agent->stoppingDistance);
    EXPECT_EQ(glm::length(agent->desiredVelocity()), 0.0f);
    // Facing roughly the way it last walked (towards +z at the end).
    EXPECT_GT(t.forward().z, 0.0f);
}

TEST_F(NavigationTest, UnreachableDestinations) {
    Room();
    Box("Island", Vector3(40, -0.5f, 0), Vector3(6, 1, 6));  // a floor nobody can walk to
    NavMeshAgent* agent = Agent(Vector3(0, 0, -5));
    engine.RunFrames(1);

    // Far from any mesh: no path at all, and the agent says so.
    EXPECT_FALSE(agent->SetDestination(Vector3(0, 0, 200)));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathInvalid);
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    EXPECT_EQ(glm::length(agent->desiredVelocity()), 0.0f);

    // On a separate island: a partial path to the nearest reachable point.
    EXPECT_TRUE(agent->SetDestination(Vector3(40, 0, 0)));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
    engine.RunSeconds(8.0);
    EXPECT_LT(agent->transform().position().x, 10.0f);
    EXPECT_GT(agent->transform().position().x, 8.0f);

    // A disabled agent does not plan, forgets its path and stands still.
    agent->setEnabled(false);
    EXPECT_FALSE(agent->SetDestination(Vector3(0, 0, 5)));
    EXPECT_FALSE(agent->hasPath());
    const Vector3 at = agent->transform().position();
    engine.RunSeconds(1.0);
    EXPECT_EQ(agent->transform().position(), at);
    agent->setEnabled(true);
    EXPECT_TRUE(agent->SetDestination(Vector3(0, 0, -5)));
    engine.RunSeconds(4.0);
    EXPECT_LT(glm::length(agent->transform().position() - Vector3(0, 0, -5)), 0.1f);
}

TEST_F(NavigationTest, AgentFollowsATransformMovedByTheMotor) {
    // updatePosition off: the agent only advises; the test moves the body the
    // way the character's motor would, along the desired velocity.
    Room();
    NavMeshAgent* agent = Agent(Vector3(-3, 0, -5));
    agent->updatePosition = false;
    agent->updateRotation = false;
    agent->stoppingDistance = 0.3f;
    const Quaternion facing = agent->transform().rotation();
    ASSERT_TRUE(agent->SetDestination(Vector3(-3, 0, 5)));
    const Vector3 start = agent->transform().position();
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(agent->transform().position(), start);  // the agent itself moved nothing
    for (int i = 0; i < 60 * 12 && agent->remainingDistance() > agent->stoppingDistance; ++i) {
        Transform& t = agent->transform();
        t.setPosition(t.position() + agent->desiredVelocity() * (1.0f / 60.0f));
        engine.Frame(1.0f / 60.0f);
    }
    EXPECT_LE(glm::length(agent->transform().position() - Vector3(-3, 0, 5)), 0.4f);
    EXPECT_EQ(agent->transform().rotation(), facing);
}

// Stands in for the character motor: drives the body with the agent's wish.
struct MotorStandIn : Component {
    void FixedUpdate() override {
        auto* agent = gameObject().GetComponent<NavMeshAgent>();
        auto* body = gameObject().GetComponent<Rigidbody>();
        Vector3 v = agent->remainingDistance() > agent->stoppingDistance ? agent->desiredVelocity() : Vector3(0.0f);
        v.y = body->velocity().y;
        body->setVelocity(v);
    }
};

TEST_F(NavigationTest, BodyDrivenByTheAgentsWishWalksAroundTheWall) {
    Room();
    GameObject* npc = engine.CreateGameObject("Soldier");
    npc->setLayer(8);
    npc->transform().setPosition(Vector3(3, 0, -5));
    auto* cap = npc->AddComponent<CapsuleCollider>();
    cap->radius = 0.3f;
    cap->height = 1.8f;
    cap->center = Vector3(0, 0.9f, 0);
    npc->AddComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;
    auto* agent = npc->AddComponent<NavMeshAgent>();
    agent->updatePosition = false;
    agent->updateRotation = false;
    agent->stoppingDistance = 0.5f;
    npc->AddComponent<MotorStandIn>();
    engine.RunFrames(2);
    ASSERT_TRUE(agent->SetDestination(Vector3(3, 0, 5)));
    engine.RunSeconds(10.0);
    EXPECT_LE(glm::length(npc->transform().position() - Vector3(3, 0, 5)), 0.7f);
    EXPECT_NEAR(npc->transform().position().y, 0.0f, 0.05f);
    EXPECT_LE(glm::length(agent->nextPosition() - npc->transform().position()), 0.15f);
}

// Reads the agent's state every frame the way the NPC control does.
struct Watcher : Component {
    NavMeshAgent* agent = nullptr;
    float remaining = 0.0f;
    void Update() override {
        remaining = agent->remainingDistance();
        (void)agent->desiredVelocity();
        (void)agent->steeringTarget();
    }
};

TEST_F(NavigationTest, CornersAreFoundOncePerFrameAndMovedTargetsKeepThePath) {
    Room();
    const NavMeshStats& stats = engine.system<NavMesh>().stats();
    struct Case {
        const char* name;
        bool updatePosition;
    };
    for (const Case c : {Case{"agent moves itself", true}, Case{"motor moves the agent", false}}) {
        SCOPED_TRACE(c.name);
        NavMeshAgent* agent = Agent(Vector3(-3, 0, -5));
        agent->updatePosition = c.updatePosition;
        agent->stoppingDistance = 0.3f;
        auto* watcher = agent->gameObject().AddComponent<Watcher>();
        watcher->agent = agent;
        ASSERT_TRUE(agent->SetDestination(Vector3(-3, 0, 5)));
        const uint64_t cornersBefore = stats.cornerSearches;
        constexpr int kFrames = 120;
        for (int i = 0; i < kFrames; ++i) {
            if (!c.updatePosition) {
                Transform& t = agent->transform();
                t.setPosition(t.position() + agent->desiredVelocity() * (1.0f / 60.0f));
            }
            engine.Frame(1.0f / 60.0f);
        }
        EXPECT_LE(stats.cornerSearches - cornersBefore, static_cast<uint64_t>(kFrames + 1));
        EXPECT_LT(watcher->remaining, 9.0f);  // it did walk round the wall meanwhile

        // A follower's target creeping within the end polygon moves the path's end only.
        const uint64_t plans = stats.pathSearches;
        for (int i = 1; i <= 10; ++i) {
            ASSERT_TRUE(agent->SetDestination(Vector3(-3.0f + 0.05f * static_cast<float>(i), 0, 5)));
            engine.Frame(1.0f / 60.0f);
        }
        EXPECT_EQ(stats.pathSearches, plans);
        EXPECT_NEAR(agent->path().corners.back().x, -2.5f, 1e-3f);
        // Across the room it is a new path.
        ASSERT_TRUE(agent->SetDestination(Vector3(5, 0, -5)));
        EXPECT_EQ(stats.pathSearches, plans + 1);
        agent->gameObject().SetActive(false);
    }
}

TEST_F(NavigationTest, StoppedAndWarpedAgents) {
    Room();
    NavMeshAgent* agent = Agent(Vector3(2, 0, -5));
    ASSERT_TRUE(agent->SetDestination(Vector3(2, 0, 5)));
    agent->isStopped = true;
    engine.RunSeconds(1.0);
    EXPECT_NEAR(agent->transform().position().z, -5.0f, 1e-3f);
    EXPECT_TRUE(agent->hasPath());
    agent->isStopped = false;
    engine.RunSeconds(0.5);
    EXPECT_GT(glm::length(agent->transform().position() - Vector3(2, 0, -5)), 1.0f);

    EXPECT_TRUE(agent->Warp(Vector3(-8, 0, 8)));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_NEAR(agent->transform().position().x, -8.0f, 0.05f);
    EXPECT_FALSE(agent->Warp(Vector3(100, 0, 100)));
    EXPECT_NEAR(agent->transform().position().x, -8.0f, 0.05f);
    EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(NavigationTest, MeshIsCachedByGeometryAndRebuiltWhenItChanges) {
    // An offset no other test uses, so the cache starts empty.
    const float y = 3.25f;
    Room(y);
    NavMesh& nm = engine.system<NavMesh>();
    ASSERT_TRUE(nm.Ensure());
    EXPECT_FALSE(nm.loadedFromCache());
    const uint64_t first = nm.geometryHash();
    EXPECT_TRUE(Files::Exists(nm.cachePath()));

    {  // Same geometry in a new engine: loaded from the cache.
        Engine other;
        GameObject* f = other.CreateGameObject("Floor");
        f->transform().setPosition(Vector3(0, y - 0.5f, 0));
        f->AddComponent<BoxCollider>()->size = Vector3(20, 1, 20);
        GameObject* w = other.CreateGameObject("Wall");
        w->transform().setPosition(Vector3(0, y + 1.5f, 0));
        w->AddComponent<BoxCollider>()->size = Vector3(14, 3, 0.5f);
        NavMesh& again = other.system<NavMesh>();
        ASSERT_TRUE(again.Ensure());
        EXPECT_TRUE(again.loadedFromCache());
        EXPECT_EQ(again.geometryHash(), first);
        NavMeshPath path;
        EXPECT_TRUE(again.CalculatePath(Vector3(0, y, -5), Vector3(0, y, 5), path));
    }

    // Moved wall: another hash, built afresh.
    engine.Find("Wall")->transform().setPosition(Vector3(1, y + 1.5f, 0));
    ASSERT_TRUE(nm.Rebuild());
    EXPECT_NE(nm.geometryHash(), first);
    EXPECT_FALSE(nm.loadedFromCache());

    // A damaged cache file is reported and replaced, never trusted.
    const std::string path = nm.cachePath();
    auto bytes = *Files::Read(path);
    bytes[bytes.size() / 2] ^= 0x5a;
    ASSERT_TRUE(Files::WriteAtomic(path, bytes));
    Log::ClearCapture();
    ASSERT_TRUE(nm.Rebuild());
    EXPECT_FALSE(nm.loadedFromCache());
    ASSERT_FALSE(Log::Captured().empty());
    EXPECT_NE(Log::Captured().back().find("damaged"), std::string::npos);
    ASSERT_TRUE(nm.Rebuild());
    EXPECT_TRUE(nm.loadedFromCache());
}

TEST_F(NavigationTest, OnlyStaticSceneGeometryCounts) {
    Room();
    // A crate with a body and a character on the characters layer are not geometry.
    GameObject* crate = Box("Crate", Vector3(5, 0.5f, -5), Vector3(1, 1, 1));
    crate->AddComponent<Rigidbody>();
    GameObject* npc = Box("Soldier", Vector3(-5, 1, -5), Vector3(0.5f, 2, 0.5f));
    npc->setLayer(8);
    NavMesh& nm = engine.system<NavMesh>();
    ASSERT_TRUE(nm.Ensure());
    const uint64_t h = nm.geometryHash();
    crate->SetActive(false);
    npc->SetActive(false);
    ASSERT_TRUE(nm.Rebuild());
    EXPECT_EQ(nm.geometryHash(), h);
}

TEST_F(NavigationTest, AgentWalksUpARampOntoAPlatform) {
    Box("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    Box("Platform", Vector3(0, 1.0f, 7), Vector3(6, 2, 6));  // top at 2
    // A 20 degree ramp from the floor up to the platform's edge at z = 4.
    const float len = 2.0f / std::sin(glm::radians(20.0f));
    GameObject* ramp = Box("Ramp", Vector3(0), Vector3(3, 0.2f, len));
    ramp->transform().setEulerAngles(Vector3(-20, 0, 0));
    ramp->transform().setPosition(Vector3(0, 1.0f - 0.1f, 4.0f - std::cos(glm::radians(20.0f)) * len * 0.5f));
    NavMeshAgent* agent = Agent(Vector3(0, 0, -6));
    ASSERT_TRUE(agent->SetDestination(Vector3(0, 2, 8)));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    engine.RunSeconds(8.0);
    EXPECT_NEAR(agent->transform().position().y, 2.0f, 0.05f);
    EXPECT_NEAR(agent->transform().position().z, 8.0f, 0.1f);
}

TEST_F(NavigationTest, NoGeometryNoMesh) {
    NavMeshAgent* agent = Agent(Vector3(0));
    engine.RunFrames(3);
    EXPECT_FALSE(engine.system<NavMesh>().built());
    EXPECT_FALSE(agent->SetDestination(Vector3(1, 0, 1)));
    EXPECT_FALSE(agent->isOnNavMesh());
    // Geometry arrives later: the next use builds it.
    Room();
    EXPECT_TRUE(agent->SetDestination(Vector3(1, 0, -5)));
}

}  // namespace
}  // namespace vex::test
