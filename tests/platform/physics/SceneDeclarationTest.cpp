// Bodies, colliders and joints declared in a scene file behave in the running scene.
#include <filesystem>
#include <fstream>

#include "PhysicsFixture.h"
#include "platform/content/SceneFile.h"
#include "platform/core/Files.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/SpringJoint.h"

namespace vex::test {
namespace {

// Writes scene JSON to a file, loads it through SceneBuild and checks that the declared physics
// components behave like ones made in code. Load runs open, buildSome and resolve in that order
// and activates the roots once all three succeed. On a failure it hands back the error text and
// discards the partial build. One test then steps a good scene, and the other expects a readable
// error for each bad field.
bool Load(Engine& engine, const std::string& json, std::string& error) {
    const std::string path = Files::Join(Files::DataDir(), "PhysicsScene.json");
    // The temporary stream closes at the end of this statement, so the text is on disk before open
    // reads it. The file name is fixed, and each call overwrites the last scene.
    std::ofstream(path) << json;
    SceneBuild b;
    if (!b.open(engine, path) || !b.buildSome(engine, 100) || !b.resolve(engine)) {
        // Copy the message before discarding the build that holds it.
        error = b.error;
        b.discard(engine);
        return false;
    }
    engine.ActivateBuilt(b.roots);
    return true;
}

TEST(PhysicsSceneTest, DeclaredComponentsRunInTheScene) {
    Engine engine;
    std::string error;
    // Joints name their connected body by object. The ball is kinematic, so it is a fixed point
    // for the arm. Its spring allows 10 m, while the crate ends about 4.2 m away, so the spring
    // should not hold the crate up.
    ASSERT_TRUE(Load(engine, R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
      {"name": "Crate", "position": [0, 3, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [1, 1, 1], "center": [0, 0.5, 0]}},
        {"type": "Rigidbody", "fields": {"mass": 2, "drag": 0.5, "constraints": 112}}]},
      {"name": "Ball", "position": [3, 3, 0], "layer": "Ignore Raycast", "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.25, "isTrigger": true}},
        {"type": "Rigidbody", "fields": {"useGravity": false, "isKinematic": true}},
        {"type": "SpringJoint", "fields": {"connectedBody": "Crate", "spring": 50, "maxDistance": 10}}]},
      {"name": "Arm", "position": [3, 2.7, 0], "components": [
        {"type": "CapsuleCollider", "fields": {"radius": 0.05, "height": 0.25, "direction": 0}},
        {"type": "Rigidbody", "fields": {}},
        {"type": "CharacterJoint", "fields": {"connectedBody": "Ball", "anchor": [0, 0.3, 0],
                                             "swingLimitSpring": {"spring": 5, "damper": 1}}}]},
      {"name": "Player", "position": [-3, 0, 0], "components": [
        {"type": "CapsuleCollider", "fields": {"radius": 0.2, "height": 1.6, "center": [0, 0.8, 0], "direction": 1}}]}
    ]})",
                     error))
        << error;
    auto* rb = engine.Find("Crate")->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass, 2.0f);
    // The file gives 112, the numeric value of FreezeRotation.
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeRotation);
    auto* joint = engine.Find("Arm")->GetComponent<CharacterJoint>();
    EXPECT_EQ(joint->connectedBody.get(), engine.Find("Ball")->GetComponent<Rigidbody>());
    EXPECT_EQ(joint->swingLimitSpring.spring, 5.0f);
    EXPECT_EQ(engine.Find("Ball")->GetComponent<SpringJoint>()->connectedBody.get(), rb);

    engine.RunSeconds(2.0, 0.02f);
    // The collider's centre is 0.5 above the origin and its half height is 0.5, so the origin
    // itself comes to rest at floor level.
    EXPECT_NEAR(engine.Find("Crate")->transform().position().y, 0.0f, 0.05f);
    // The arm hangs from the ball by its joint instead of falling.
    EXPECT_NEAR(glm::length(engine.Find("Arm")->transform().TransformPoint(Vector3(0, 0.3f, 0)) - Vector3(3, 3, 0)),
                0.0f, 0.05f);
    RaycastHit hit;
    // At height 1.2 the ray meets the capsule, which spans 0 to 1.6, at x = -3 before it could
    // reach anything else.
    ASSERT_TRUE(Physics::Raycast(engine, Vector3(-6, 1.2f, 0), Vector3(1, 0, 0), 10.0f, hit));
    EXPECT_EQ(hit.gameObject->name(), "Player");
}

TEST(PhysicsSceneTest, BadFieldsAreLoadErrors) {
    struct Case {
        const char* components;
        const char* mentions;
    };
    // In order: an unknown field, a value of the wrong type, an unknown key inside a nested
    // struct, and an unknown enum name. For the last, the error must mention the field, not
    // necessarily the value.
    const Case cases[] = {
        {R"({"type": "BoxCollider", "fields": {"sise": [1, 1, 1]}})", "sise"},
        {R"({"type": "Rigidbody", "fields": {"mass": "heavy"}})", "mass"},
        {R"({"type": "CharacterJoint", "fields": {"swingLimitSpring": {"stiffness": 1}}})", "stiffness"},
        {R"({"type": "Rigidbody", "fields": {"interpolation": "Smooth"}})", "interpolation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        Engine engine;
        std::string error;
        const std::string json =
            std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.components + "]}]}";
        EXPECT_FALSE(Load(engine, json, error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        // The object's name has to appear too, so that the faulty entry can be found in a large
        // scene.
        EXPECT_NE(error.find("Thing"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace vex::test
