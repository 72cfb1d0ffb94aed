#pragma once
// A scene: the objects of one level, their routines and their per-scene systems. Finding
// objects by tag, name and type lives here.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/routine_scheduler.h"
#include "platform/engine/scene_system.h"

namespace bl {

class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    /// Different for every scene the process makes, even one that lands where a destroyed
    /// scene stood (its address says nothing), and never 0.
    std::uint64_t serial() const { return serial_; }

    /// A new object at the root (or under parent), active, at the origin.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    /// A copy of a registered template, named after it with "(Clone)". Null (and an error in
    /// the log) when no template has that name.
    GameObject* instantiate(std::string_view templateName, Vec3 position, Quat rotation, GameObject* parent = nullptr);

    /// The object and its children go at the end of this frame (after delaySeconds of scaled
    /// time when given).
    void destroy(GameObject& object, double delaySeconds = 0.0);
    void destroy(Component& component);

    /// While an authoring scope is open, added components wait to wake until it closes, so the
    /// whole scene (or template copy) exists and its fields are set when awake runs.
    class Authoring {
    public:
        explicit Authoring(Scene& scene) : scene_(scene) { ++scene_.authoringDepth_; }
        ~Authoring() { scene_.endAuthoring(); }
        Authoring(const Authoring&) = delete;
        Authoring& operator=(const Authoring&) = delete;

    private:
        Scene& scene_;
    };
    bool authoring() const { return authoringDepth_ > 0; }

    // Finding. "Active" means active in the hierarchy; objects being destroyed are skipped.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    /// The same objects, kept like the single lookups until something they depend on changes:
    /// for a component that walks a tag's objects every frame. The list stays valid until the
    /// next call.
    const std::vector<GameObject*>& objectsWithTag(std::string_view tag) const;
    /// The first active object with the name, or a '/' path from a root object.
    GameObject* find(std::string_view name) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        // Components look for one another every frame (a needle for the player's vehicle): the
        // answer is kept until an object or component comes, goes, activates or changes tag.
        void* found = nullptr;
        if (cachedLookup(typeid(T), includeInactive, found)) return static_cast<T*>(found);
        T* result = nullptr;
        for (const auto& o : objects_) {
            if (o->destroyRequested_ || (!includeInactive && !o->activeInHierarchy_)) continue;
            if ((result = o->getComponent<T>())) break;
        }
        rememberLookup(typeid(T), includeInactive, result);
        return result;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        findObjectsOfType(out, includeInactive);
        return out;
    }
    /// The same into a kept list, so a search repeated in a steady frame reuses its room.
    template <class T>
    void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        for (const auto& o : objects_)
            if (!o->destroyRequested_ && (includeInactive || o->activeInHierarchy_)) o->getComponents(out);
    }
    /// The first component of an active object whose class name is className.
    Component* findComponentByClassName(std::string_view className) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> rootObjects() const;

    template <class T>
    T& system() {
        auto it = systems_.find(typeid(T));
        if (it != systems_.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        systems_.emplace(typeid(T), std::move(owned));
        orderedSystems_.push_back(&ref);
        std::stable_sort(orderedSystems_.begin(), orderedSystems_.end(),
                         [](SceneSystem* a, SceneSystem* b) { return a->order() < b->order(); });
        return ref;
    }
    template <class T>
    T* findSystem() const {
        auto it = systems_.find(typeid(T));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    RoutineScheduler& routines() { return routines_; }

    // The frame's phases, driven by the engine.
    void runStarts();
    void runFixedStep(float dt);
    void runUpdates();
    void runRoutines();
    void runLateUpdates();
    void runEndOfFrame();
    /// Ends every object (disable, destroy hooks), as at a scene change.
    void unload();

    /// Forgets every kept lookup: something that findWithTag or findObjectOfType would see differently.
    void lookupsChanged() { ++lookupVersion_; }
    /// Grows whenever the kept lookups are forgotten: a component that keeps what it found
    /// (the renderers of a tag's objects) looks again when this changed.
    std::uint64_t lookupVersion() const { return lookupVersion_; }

private:
    friend class GameObject;
    friend class Component;
    bool cachedLookup(std::type_index type, bool includeInactive, void*& found) const;
    void rememberLookup(std::type_index type, bool includeInactive, void* found) const;
    void registerComponent(Component& c);
    void wake(GameObject& o);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void endAuthoring();
    void destroyNow(GameObject& o);
    void destroyComponentNow(Component& c);
    void queueStart(Component& c);

    std::uint64_t lookupVersion_ = 1;
    struct TypeLookup {
        std::uint64_t version = 0;
        std::type_index type = typeid(void);
        bool includeInactive = false;
        void* found = nullptr;
    };
    struct TagLookup {
        std::uint64_t version = 0;
        std::string tag;
        GameObject* found = nullptr;
    };
    struct TagListLookup {
        std::uint64_t version = 0;
        std::string tag;
        std::vector<GameObject*> found;
    };
    mutable std::array<TypeLookup, 16> typeLookups_{};
    mutable std::array<TagListLookup, 4> tagListLookups_{};
    mutable std::size_t nextTagListLookup_ = 0;
    mutable std::array<TagLookup, 8> tagLookups_{};
    mutable std::size_t nextTypeLookup_ = 0;
    mutable std::size_t nextTagLookup_ = 0;

    Engine* engine_;
    std::string name_;
    int buildIndex_;
    std::uint64_t serial_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    /// The components whose fixedUpdate, update and lateUpdate are called, each list in order of
    /// adding; null once gone or once the hook turned out to be the base's empty one.
    enum Hook { kFixedUpdate, kUpdate, kLateUpdate, kHookCount };
    std::array<std::vector<Component*>, kHookCount> hooked_;
    template <Hook H>
    void runHook();
    /// Takes the components marked for destruction out of the hook lists and the start queue.
    void forgetDestroyed();
    std::vector<Component*> startQueue_;
    std::vector<GameObject*> authored_;  // made during the open authoring scope
    int authoringDepth_ = 0;
    struct PendingDestroy {
        Ref<GameObject> object;
        double atTime;
    };
    std::vector<PendingDestroy> delayedDestroys_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    RoutineScheduler routines_;
    std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
    std::vector<SceneSystem*> orderedSystems_;
    bool unloading_ = false;
    bool hooksHaveGaps_ = false;
};

}  // namespace bl
