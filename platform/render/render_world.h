#pragma once
// The renderer's view of one scene: the renderers, cameras, lights and effects that are
// switched on, kept as they switch so a frame never searches the scene for them.

#include <vector>

#include "platform/engine/scene_system.h"

namespace bl {

class Renderer;
class Camera;
class Light;
class ParticleSystem;

class RenderWorld : public SceneSystem {
public:
    explicit RenderWorld(Scene& scene) : scene_(&scene) {
        // Lamps and lights come on and off during play (a vehicle's headlights at dusk): with
        // room made now, switching one on does not allocate.
        lights_.reserve(64);
        particles_.reserve(32);
    }

    Scene& scene() const { return *scene_; }
    /// In the order they were switched on.
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }

    void add(Renderer& r) { addTo(renderers_, &r); }
    void remove(Renderer& r) { removeFrom(renderers_, &r); }
    void add(Camera& c) { addTo(cameras_, &c); }
    void remove(Camera& c) { removeFrom(cameras_, &c); }
    void add(Light& l) { addTo(lights_, &l); }
    void remove(Light& l) { removeFrom(lights_, &l); }
    void add(ParticleSystem& p) { addTo(particles_, &p); }
    void remove(ParticleSystem& p) { removeFrom(particles_, &p); }

private:
    template <class T>
    static void addTo(std::vector<T*>& list, T* item) {
        for (T* t : list)
            if (t == item) return;
        list.push_back(item);
    }
    template <class T>
    static void removeFrom(std::vector<T*>& list, T* item) {
        std::erase(list, item);
    }

    Scene* scene_;
    std::vector<Renderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particles_;
};

}  // namespace bl
