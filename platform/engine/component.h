#pragma once
// The base of every behaviour. The engine calls the hooks below at fixed moments of the frame
// (see Engine::runFrame); a component overrides the ones it needs.

#include <functional>
#include <string_view>
#include <type_traits>

#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace bl {

class GameObject;
class Transform;
class Scene;
class Engine;
struct Time;
class Collider;
struct Collision;

/// Gives a component class its name, used by bound operations, scripts and the log.
#define BL_COMPONENT(ClassName)                                \
public:                                                        \
    static constexpr std::string_view kClassName = #ClassName; \
    std::string_view className() const override { return kClassName; }

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual std::string_view className() const { return "Component"; }

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;
    const Time& time() const;
    const Lifetime& lifetime() const { return lifetime_; }

    bool enabled() const { return enabled_; }
    /// Switching a component off stops its update hooks and calls onDisable; its routines go
    /// on (only deactivating the object ends them).
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool destroyRequested() const { return destroyRequested_; }

    /// Runs the routine at once up to its first wait, then once a frame while it waits.
    /// It ends when it returns, when stopped, or when this object is deactivated or destroyed.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    bool isRunning(RoutineId id) const;
    /// Calls fn after the delay in scaled seconds (a delayed call survives deactivation and
    /// ends with the component).
    RoutineId invoke(std::function<void()> fn, double delaySeconds);
    /// Calls fn after the delay, then every interval, in scaled seconds.
    RoutineId invokeRepeating(std::function<void()> fn, double delaySeconds, double intervalSeconds);

    // Lifecycle hooks, in the order the engine calls them.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The per-frame hooks a class leaves alone mark themselves unused the first time they run,
    // and the scene stops calling them: most components (renderers, colliders, texts) have no
    // per-frame work, and visiting each of them three times a frame was a fifth of the frame.
    // An override therefore never calls these base versions.
    virtual void fixedUpdate() { unusedHooks_ |= kFixedUpdateHook; }
    virtual void update() { unusedHooks_ |= kUpdateHook; }
    virtual void lateUpdate() { unusedHooks_ |= kLateUpdateHook; }
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Physics reports. As in most engines they reach disabled components too (so a component
    // can switch itself on in answer), but never the components of an inactive object.
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onCollisionExit(const Collision& /*collision*/) {}

    /// A named message sent to the object (GameObject::sendMessage), such as "ChangeLines".
    virtual void onMessage(std::string_view /*message*/) {}

private:
    friend class GameObject;
    friend class Scene;

    static constexpr unsigned char kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4;
    /// The hooks a class is seen to leave to the base, known as it is added: a component of an
    /// object that stays inactive never runs a hook to say so, and the menus hold hundreds. A
    /// hook the class declares out of sight (protected) counts as used.
    template <class T>
    static constexpr unsigned char hooksLeftToBase() {
        unsigned char unused = 0;
        if constexpr (requires { &T::fixedUpdate; })
            if (std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) unused |= kFixedUpdateHook;
        if constexpr (requires { &T::update; })
            if (std::is_same_v<decltype(&T::update), void (Component::*)()>) unused |= kUpdateHook;
        if constexpr (requires { &T::lateUpdate; })
            if (std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) unused |= kLateUpdateHook;
        return unused;
    }

    Lifetime lifetime_;
    GameObject* owner_ = nullptr;
    unsigned char unusedHooks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable is owed
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyRequested_ = false;
};

}  // namespace bl
