/*
 * Gives the tests a running scene and a memory of what happened in it. The lambda passed to
 * PhysicsScene fills the scene, mostly through ground() and box(), and may attach a ReportLog to
 * any object. The constructor starts the scene, so its objects can be looked up at once; steps()
 * then moves time on, and the logs are read afterwards.
 */
#pragma once
// A scene with a physics world for the physics tests: built by a lambda, stepped frame by frame
// at the physics rate, so each frame is one fixed step.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace bl::testing {

class PhysicsScene {
public:
    explicit PhysicsScene(std::function<void(Scene&)> build) {
        log::setEcho(false);
        engine.setBuildList({{"Physics", std::move(build)}});
        engine.startScene(0);
    }
    Scene& scene() { return engine.activeScene(); }
    PhysicsWorld& world() { return scene().system<PhysicsWorld>(); }
    // 50 steps are one second.
    void steps(int n) { engine.runFrames(n, 0.02); }

    Engine engine;
};

inline GameObject& ground(Scene& s, int layer = 0) {
    GameObject& g = s.createObject("Ground");
    g.setLayer(layer);
    g.addComponent<PlaneCollider>();
    return g;
}

inline GameObject& box(Scene& s, std::string name, Vec3 at, Vec3 size, float mass, GameObject* parent = nullptr) {
    GameObject& o = s.createObject(std::move(name), parent);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>(size);
    // A mass of 0 means no body of its own: the box is then static, or part of its parent's body
    // if that has one. The size is given in full edge lengths, so a box of 1 rests with its centre
    // at 0.5.
    if (mass > 0.f) o.addComponentWith<Rigidbody>([&](Rigidbody& rb) { rb.setMass(mass); });
    return o;
}

/// Records every physics report an object's components get.
class ReportLog : public Component {
    BL_COMPONENT(ReportLog)
public:
    struct Entry {
        std::string kind;
        std::string other;
        Vec3 relativeVelocity{0.f};
        std::vector<Vec3> normals;
    };
    // Kept in order of delivery. Adding an entry may move the others, so a pointer from first()
    // holds only until the next report.
    std::vector<Entry> entries;

    int count(std::string_view kind) const {
        int n = 0;
        for (const auto& e : entries) n += e.kind == kind;
        return n;
    }
    // Null when there was no such report, so callers check with count() or for null before they
    // use it.
    const Entry* first(std::string_view kind) const {
        for (const auto& e : entries)
            if (e.kind == kind) return &e;
        return nullptr;
    }

    void onCollisionEnter(const Collision& c) override { add("enter", c); }
    void onCollisionExit(const Collision& c) override { add("exit", c); }
    void onTriggerEnter(Collider& other) override {
        entries.push_back({"triggerEnter", other.gameObject().name(), Vec3(0.f), {}});
    }
    void onTriggerExit(Collider& other) override {
        entries.push_back({"triggerExit", other.gameObject().name(), Vec3(0.f), {}});
    }

private:
    void add(std::string kind, const Collision& c) {
        // The name is copied, not the object kept, so an entry can still be read after the other
        // object has been destroyed.
        Entry e{std::move(kind), c.gameObject->name(), c.relativeVelocity, {}};
        for (const ContactPoint& p : c.contacts()) e.normals.push_back(p.normal);
        entries.push_back(std::move(e));
    }
};

}  // namespace bl::testing
