#pragma once
// The engine: the build list of scenes, the active scene, time and the frame.
//
// One frame (runFrame) does, in order: input (frame hooks), fixed steps (fixedUpdate, then the
// scene's systems, as often as the scaled-time accumulator holds a step), start then update,
// routines, late update, render (frame hooks), and the end of frame (destroyed objects go, a
// requested scene change happens, end-of-frame hooks such as handing out network replies).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"

namespace bl {

struct SceneDefinition {
    std::string name;
    /// Authors the scene's objects; runs inside an authoring scope.
    std::function<void(Scene&)> build;
    /// A slot kept for a scene that is not written yet: its index counts as not in the build
    /// list, so later scenes keep the indexes the game addresses them by.
    bool reserved = false;
};

/// A scene loading in the background; it switches in once loaded.
struct SceneLoad {
    int buildIndex = -1;
    bool isDone = false;
    float progress = 0.f;
};

/// A process- or engine-wide service stepped with the frame (input, audio, network).
class EngineService {
public:
    virtual ~EngineService() = default;
    virtual void beginFrame(Engine& /*engine*/) {}
    virtual void render(Engine& /*engine*/) {}
    virtual void endFrame(Engine& /*engine*/) {}
    virtual void sceneUnloading(Scene& /*scene*/) {}
    virtual void sceneLoaded(Scene& /*scene*/) {}
    virtual int order() const { return 0; }
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of this process (the last one made and not yet ended).
    static Engine* current();

    void setBuildList(std::vector<SceneDefinition> scenes);
    const std::vector<SceneDefinition>& buildList() const { return buildList_; }
    int buildIndexOf(std::string_view name) const;
    /// True when the index names a scene that can be loaded (not outside the list, not reserved).
    bool inBuildList(int buildIndex) const;

    /// Loads a scene immediately (start-up, tests). False, with an error logged, when the build
    /// list has no such scene.
    bool startScene(int buildIndex);
    /// Asks for a scene change at the end of this frame. An index or name not in the build list
    /// logs an error and leaves the current scene running.
    bool loadScene(int buildIndex);
    bool loadScene(std::string_view name);
    /// The same, reported through the returned record; switches at the end of the next frame.
    std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);

    Scene& activeScene() { return *scene_; }
    bool hasScene() const { return scene_ != nullptr; }
    int activeSceneIndex() const { return scene_ ? scene_->buildIndex() : -1; }
    std::string activeSceneName() const { return scene_ ? scene_->name() : std::string(); }

    /// Raised after a scene has been built and woken, before its first frame.
    Event<Scene&> sceneLoaded;
    /// Raised before a scene's objects are ended at a scene change or shutdown.
    Event<Scene&> sceneUnloading;

    /// Runs one frame of realSeconds of real time.
    void runFrame(double realSeconds);
    void runFrames(int count, double realSeconds);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void setTimeScale(float scale);

    /// Asks the main loop to end after this frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    template <class T, class... Args>
    T& addService(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        services_[typeid(T)] = std::move(owned);
        rebuildServiceOrder();
        return ref;
    }
    template <class T>
    T* findService() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    T& service() {
        if (T* t = findService<T>()) return *t;
        return addService<T>();
    }

    /// Called every frame, after the end of frame, with the engine (the store's timed commit).
    void addFrameEndHook(std::function<void(Engine&)> hook) { frameEndHooks_.push_back(std::move(hook)); }

private:
    void switchScene(int buildIndex);
    void rebuildServiceOrder();
    const std::vector<EngineService*>& servicesSnapshot();
    void runFixedSteps();

    static Engine*& currentSlot();

    std::vector<SceneDefinition> buildList_;
    std::unique_ptr<Scene> scene_;
    std::optional<int> pendingScene_;
    std::shared_ptr<SceneLoad> pendingAsync_;
    int asyncFramesLeft_ = 0;
    Time time_;
    double accumulator_ = 0.0;
    bool quitRequested_ = false;
    std::unordered_map<std::type_index, std::unique_ptr<EngineService>> services_;
    std::vector<EngineService*> orderedServices_;
    std::vector<EngineService*> servicesScratch_;
    std::vector<std::function<void(Engine&)>> frameEndHooks_;
    Engine* previous_ = nullptr;
};

}  // namespace bl
