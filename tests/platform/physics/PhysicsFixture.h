// Shared set-up for the physics tests: an engine and quick builders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Engine.h"

namespace vex::test {

// Writes every trigger event its object receives into a shared list.
struct TriggerRecorder : Component {
    // Not owned. It must be set before the first trigger event, because both callbacks use it
    // without a null check; Record does so right after adding the component.
    std::vector<std::string>* events = nullptr;
    void OnTriggerEnter(Collider& other) override {
        events->push_back(gameObject().name() + " enter " + other.gameObject().name());
    }
    void OnTriggerExit(Collider& other) override {
        events->push_back(gameObject().name() + " exit " + other.gameObject().name());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    Engine engine;
    std::vector<std::string> events;

    // Makes a static collider centred on pos; it moves under physics once Body is called on it.
    GameObject* Box(const std::string& name, const Vector3& pos, const Vector3& size = Vector3(1.0f),
                    bool trigger = false) {
        GameObject* o = engine.CreateGameObject(name);
        o->transform().setPosition(pos);
        auto* c = o->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return o;
    }
    // Returns the new body so that a test can set further fields before the first step.
    Rigidbody* Body(GameObject* o, bool gravity = true) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->useGravity = gravity;
        return rb;
    }
    // All recorders share one list, so events of different objects stay in the order they arrived.
    void Record(GameObject* o) { o->AddComponent<TriggerRecorder>()->events = &events; }
    // Each frame lasts 0.02 s, the length of one physics step.
    void Step(int frames = 1) { engine.RunFrames(frames, 0.02f); }
};

}  // namespace vex::test
