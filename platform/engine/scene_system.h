#pragma once
// A per-scene service the engine steps with the frame (the physics world, the renderer's view
// of the scene). Created on first use through Scene::system<T>() and ended with the scene.

namespace bl {

class Scene;

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// After every component's fixedUpdate, once per fixed step.
    virtual void fixedStep(Scene& /*scene*/, float /*dt*/) {}
    /// After every component's lateUpdate.
    virtual void afterLateUpdate(Scene& /*scene*/) {}
    /// At the end of the frame, after destroyed objects have gone.
    virtual void endOfFrame(Scene& /*scene*/) {}
    /// Ordering among systems: lower runs first.
    virtual int order() const { return 0; }
};

}  // namespace bl
