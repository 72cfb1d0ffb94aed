/*
 * Owns the active scene, the clock and the services, and drives them one frame at a time. Load
 * requests made during a frame are only noted; runFrame carries them out after the scene's end of
 * frame, through switchScene, which startScene calls directly. Services are walked in order() at
 * each stage, around the scene's own steps. Game time is clamped and scaled once per frame, then
 * fed to an accumulator that decides how many fixed steps run.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"

namespace bl {

Engine*& Engine::currentSlot() {
    static Engine* current = nullptr;
    return current;
}

Engine* Engine::current() { return currentSlot(); }

// Engines nest like a stack: a new one becomes current and remembers the one before, which the
// destructor puts back.
Engine::Engine() : previous_(currentSlot()) { currentSlot() = this; }

Engine::~Engine() {
    if (scene_) {
        sceneUnloading.invoke(*scene_);
        for (EngineService* s : servicesSnapshot()) s->sceneUnloading(*scene_);
        // The scene goes before the services, so its objects can still reach them while they end.
        scene_.reset();
    }
    orderedServices_.clear();
    services_.clear();
    if (currentSlot() == this) currentSlot() = previous_;
}

void Engine::setBuildList(std::vector<SceneDefinition> scenes) { buildList_ = std::move(scenes); }

int Engine::buildIndexOf(std::string_view name) const {
    // Reserved slots are skipped but still take up an index: with slot 1 reserved, the third scene
    // is still 2.
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name && !buildList_[i].reserved) return static_cast<int>(i);
    return -1;
}

bool Engine::inBuildList(int buildIndex) const {
    return buildIndex >= 0 && buildIndex < static_cast<int>(buildList_.size()) &&
           !buildList_[static_cast<std::size_t>(buildIndex)].reserved;
}

bool Engine::startScene(int buildIndex) {
    if (!inBuildList(buildIndex)) {
        log::error("Scene " + std::to_string(buildIndex) + " is not in the build list");
        return false;
    }
    // Switches at once and destroys the running scene, so code inside a scene should use loadScene
    // instead.
    switchScene(buildIndex);
    return true;
}

bool Engine::loadScene(int buildIndex) {
    if (!inBuildList(buildIndex)) {
        log::error("Cannot load scene " + std::to_string(buildIndex) + ": it is not in the build list (" +
                   std::to_string(buildList_.size()) + " scenes)");
        return false;
    }
    pendingScene_ = buildIndex;
    // The latest request wins. At most one of pendingScene_ and pendingAsync_ is set at a time.
    pendingAsync_.reset();
    return true;
}

bool Engine::loadScene(std::string_view name) {
    int index = buildIndexOf(name);
    if (index < 0) {
        log::error("Cannot load scene '" + std::string(name) + "': it is not in the build list");
        return false;
    }
    return loadScene(index);
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(int buildIndex) {
    auto load = std::make_shared<SceneLoad>();
    load->buildIndex = buildIndex;
    if (!loadScene(buildIndex)) {
        // Marked done even though nothing loads, so that a caller waiting on isDone does not wait
        // forever.
        load->isDone = true;
        return load;
    }
    // Loading "in the background" takes one whole frame, so a loading screen gets drawn.
    pendingScene_.reset();
    pendingAsync_ = load;
    // Asked for during frame N, the end of N finds 1, lowers it to 0 and reports 0.9; the end of
    // N+1 finds 0 and switches.
    asyncFramesLeft_ = 1;
    return load;
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(std::string_view name) {
    int index = buildIndexOf(name);
    if (index < 0) {
        log::error("Cannot load scene '" + std::string(name) + "': it is not in the build list");
        auto load = std::make_shared<SceneLoad>();
        load->isDone = true;
        return load;
    }
    return loadSceneAsync(index);
}

void Engine::setTimeScale(float scale) {
    // Zero is accepted and stops scaled time, while unscaledDeltaTime and realtimeSinceStartup go
    // on.
    if (!std::isfinite(scale) || scale < 0.f) {
        log::warning("Time scale " + std::to_string(scale) + " ignored");
        return;
    }
    time_.timeScale = scale;
}

// Needs an index already checked with inBuildList. The old scene is gone before the new one is
// constructed, so the two never exist together.
void Engine::switchScene(int buildIndex) {
    if (scene_) {
        sceneUnloading.invoke(*scene_);
        for (EngineService* s : servicesSnapshot()) s->sceneUnloading(*scene_);
        scene_.reset();
    }
    time_.timeSinceLevelLoad = 0.0;
    // Time left over from the old scene must not give the new one an early fixed step.
    accumulator_ = 0.0;
    const SceneDefinition& def = buildList_[static_cast<std::size_t>(buildIndex)];
    scene_ = std::make_unique<Scene>(*this, def.name, buildIndex);
    {
        // The block closes the authoring scope before sceneLoaded is raised, so listeners meet a
        // finished scene.
        Scene::Authoring scope(*scene_);
        if (def.build) def.build(*scene_);
    }
    sceneLoaded.invoke(*scene_);
    for (EngineService* s : servicesSnapshot()) s->sceneLoaded(*scene_);
}

void Engine::runFixedSteps() {
    const double step = time_.fixedDeltaTime;
    if (step <= 0.0) return;
    accumulator_ += time_.deltaTime;
    // At most as many steps as the longest allowed frame holds; the rest is dropped rather
    // than letting physics fall ever further behind.
    const int maxSteps = static_cast<int>(std::ceil(time_.maximumDeltaTime / step)) + 1;
    const float frameDelta = time_.deltaTime;
    int steps = 0;
    time_.inFixedStep = true;
    // Code that reads deltaTime during a fixed step sees the step's length; the frame's own value
    // comes back after the loop.
    time_.deltaTime = time_.fixedDeltaTime;
    // The small tolerance lets a step run when rounding leaves the accumulator just short. With a
    // step of 0.02, a frame of 0.05 runs two steps and keeps about 0.01.
    while (accumulator_ + 1e-7 >= step && steps < maxSteps) {
        scene_->runFixedStep(time_.fixedDeltaTime);
        accumulator_ -= step;
        ++steps;
    }
    if (steps == maxSteps) accumulator_ = std::min(accumulator_, step);
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
}

void Engine::runFrame(double realSeconds) {
    if (!scene_) return;
    if (!std::isfinite(realSeconds) || realSeconds < 0.0) realSeconds = 0.0;
    time_.unscaledDeltaTime = static_cast<float>(realSeconds);
    time_.realtimeSinceStartup += realSeconds;
    // The clamp comes before the scale: 2 real seconds with a maximum of 0.25 and a scale of 0.5
    // give 0.125.
    float scaled = std::min(static_cast<float>(realSeconds), time_.maximumDeltaTime) * time_.timeScale;
    time_.deltaTime = scaled;
    time_.time += scaled;
    time_.timeSinceLevelLoad += scaled;
    ++time_.frameCount;

    for (EngineService* s : servicesSnapshot()) s->beginFrame(*this);
    scene_->runStarts();
    runFixedSteps();
    // Runs again so that components added during the fixed steps get their start before their
    // first update.
    scene_->runStarts();
    scene_->runUpdates();
    scene_->runRoutines();
    scene_->runLateUpdates();
    for (EngineService* s : servicesSnapshot()) s->render(*this);
    scene_->runEndOfFrame();

    if (pendingAsync_) {
        if (asyncFramesLeft_-- <= 0) {
            // Taken out of the member before switching, so a load requested while the new scene is
            // built stays pending for a later frame.
            auto load = std::move(pendingAsync_);
            switchScene(load->buildIndex);
            load->progress = 1.f;
            load->isDone = true;
        } else {
            pendingAsync_->progress = 0.9f;
        }
    } else if (pendingScene_) {
        int index = *pendingScene_;
        pendingScene_.reset();
        switchScene(index);
    }
    // Runs after any switch, so services see the new scene here.
    for (EngineService* s : servicesSnapshot()) s->endFrame(*this);
    for (auto& hook : frameEndHooks_) hook(*this);
}

void Engine::runFrames(int count, double realSeconds) {
    for (int i = 0; i < count && !quitRequested_; ++i) runFrame(realSeconds);
}

// The result is one shared buffer that the next call refills, so a walk must end before another
// begins. A service added during a walk joins from the next one.
const std::vector<EngineService*>& Engine::servicesSnapshot() {
    // A service may make another on first use (the input record, the listener); walking a copy
    // keeps the walk valid. The copy reuses its storage, so a steady frame allocates nothing.
    servicesScratch_.assign(orderedServices_.begin(), orderedServices_.end());
    return servicesScratch_;
}

void Engine::rebuildServiceOrder() {
    orderedServices_.clear();
    for (auto& [type, s] : services_) orderedServices_.push_back(s.get());
    // Services with equal order() follow the hash map's order, not the order they were added;
    // where sequence matters, their order() values must differ.
    std::stable_sort(orderedServices_.begin(), orderedServices_.end(),
                     [](EngineService* a, EngineService* b) { return a->order() < b->order(); });
}

}  // namespace bl
