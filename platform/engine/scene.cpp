/*
 * Keeps a scene's objects alive and takes their components through awake, enable, start, the
 * per-frame hooks, disable and destroy. Registering a component files it in the hook lists and
 * wakes its active object, at once or when the outermost authoring scope closes. Waking queues the
 * start, and runHook passes over a component until runStarts has reached it. Destroying marks and
 * queues; runEndOfFrame does the removal, so objects outlast the hooks of the frame that destroys
 * them. Tag and type lookups share one version number, which lookupsChanged raises to make kept
 * answers stale.
 */
#include "platform/engine/scene.h"

#include <atomic>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"

namespace bl {

namespace {
std::uint64_t nextSceneSerial() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}
}  // namespace

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex), serial_(nextSceneSerial()) {}

Scene::~Scene() {
    unload();
    // Systems outlive the objects: a rigid body leaves its physics world as it goes.
    routines_.clear();
    // The ordered list holds plain pointers into systems_, so it is emptied before the systems are
    // freed.
    orderedSystems_.clear();
    systems_.clear();
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    lookupsChanged();
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *owned;
    objects_.push_back(std::move(owned));
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
        o.activeInHierarchy_ = parent->activeInHierarchy_;
    }
    if (authoring()) authored_.push_back(&o);
    return o;
}

GameObject* Scene::instantiate(std::string_view templateName, Vec3 position, Quat rotation, GameObject* parent) {
    const Templates::Builder* builder = Templates::find(templateName);
    if (!builder) {
        log::error("No template named " + std::string(templateName));
        return nullptr;
    }
    // Opened before the root is made, so nothing wakes while the builder works. It closes on
    // return, when an active copy gets its awake calls, unless an outer scope is still open, as
    // when one builder instantiates another template. The pose is set before the builder runs, so
    // a builder can read it.
    Authoring scope(*this);
    GameObject& root = createObject(std::string(templateName) + "(Clone)", parent);
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    (*builder)(root);
    return &root;
}

void Scene::registerComponent(Component& c) {
    lookupsChanged();
    // A set bit marks a hook as unused: for kLateUpdate, index 2, the mask is 4, and a component
    // with that bit stays out of that list.
    for (int h = 0; h < kHookCount; ++h)
        if (!(c.unusedHooks_ & (1u << h))) hooked_[static_cast<std::size_t>(h)].push_back(&c);
    GameObject& o = c.gameObject();
    if (authoring()) {
        if (authored_.empty() || authored_.back() != &o) authored_.push_back(&o);
        return;
    }
    if (o.activeInHierarchy_ && !unloading_) wake(o);
}

void Scene::wake(GameObject& o) {
    // Index loop: awake may add components to its own object.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyRequested_) continue;
        if (!c.awoken_) {
            // Set before the call, since adding a component inside awake comes back into wake for
            // the same object and must not run this awake again.
            c.awoken_ = true;
            c.awake();
        }
        // Tested after awake, which may have disabled the component, deactivated the object or
        // destroyed either.
        if (c.enabled_ && o.activeInHierarchy_ && !c.destroyRequested_) enableComponent(c);
    }
}

// enableCalled_ pairs the hooks: onDisable runs only after an onEnable, and neither runs twice in
// a row. A component that has already started is not queued for start again.
void Scene::enableComponent(Component& c) {
    if (c.enableCalled_) return;
    c.enableCalled_ = true;
    c.onEnable();
    if (!c.started_) queueStart(c);
}

void Scene::disableComponent(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    c.onDisable();
}

void Scene::queueStart(Component& c) {
    if (c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.push_back(&c);
}

void Scene::endAuthoring() {
    if (--authoringDepth_ > 0) return;
    std::vector<GameObject*> made;
    // The list is taken over first because awake may open a scope of its own, which fills
    // authored_ afresh and wakes its own objects on closing.
    made.swap(authored_);
    for (GameObject* o : made)
        if (o->activeInHierarchy_ && !o->destroyRequested_) wake(*o);
}

void Scene::destroy(GameObject& object, double delaySeconds) {
    if (object.destroyRequested_) return;
    // With time at 10 and a delay of 2.5, the object goes at the first end of frame at or past
    // 12.5. Until then it is unmarked and lookups still find it.
    if (delaySeconds > 0.0) {
        delayedDestroys_.push_back({object.ref(), engine_->time().time + delaySeconds});
        return;
    }
    // The whole subtree is marked now so that lookups and hooks skip the children too, but only
    // its root is queued: destroyNow gathers the children again from there.
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyRequested_ = true;
        for (auto& c : o->components_) c->destroyRequested_ = true;
        lookupsChanged();
        stack.insert(stack.end(), o->children_.begin(), o->children_.end());
    }
    destroyQueue_.push_back(&object);
}

void Scene::destroy(Component& component) {
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
    lookupsChanged();
    componentDestroyQueue_.push_back(&component);
}

void Scene::destroyComponentNow(Component& c) {
    lookupsChanged();
    // The order matters: onDisable comes first, then the routines stop, and onDestroy follows only
    // if awake ever ran. The caller frees the component afterwards.
    disableComponent(c);
    routines_.stopAll(c);
    if (c.awoken_) c.onDestroy();
    forgetDestroyed();
}

void Scene::forgetDestroyed() {
    // Every component marked for destruction is destroyed before the frame goes on, so one pass
    // over each list serves a whole subtree (a pass per component was quadratic in the scene).
    for (auto& list : hooked_)
        for (Component*& c : list)
            if (c && c->destroyRequested_) c = nullptr;
    std::erase_if(startQueue_, [](const Component* c) { return c->destroyRequested_; });
    hooksHaveGaps_ = true;
}

void Scene::destroyNow(GameObject& root) {
    lookupsChanged();
    std::vector<GameObject*> subtree{&root};
    // The vector grows while it is walked, so parents come before their children, and indexing
    // survives a reallocation.
    for (std::size_t i = 0; i < subtree.size(); ++i)
        subtree.insert(subtree.end(), subtree[i]->children_.begin(), subtree[i]->children_.end());
    // A pass of its own, so that by the first onDestroy the whole subtree has had its onDisable.
    for (GameObject* o : subtree) {
        routines_.stopForDeactivation(*o);
        for (auto& c : o->components_) disableComponent(*c);
    }
    for (GameObject* o : subtree)
        for (auto& c : o->components_) {
            routines_.stopAll(*c);
            if (c->awoken_) c->onDestroy();
        }
    if (root.parent_) root.parent_->removeChild(&root);
    forgetDestroyed();
    for (GameObject* o : subtree) std::erase(authored_, o);
    // The subtree is removed in one pass, children with their root.
    std::vector<const GameObject*> gone(subtree.begin(), subtree.end());
    std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& o) {
        return std::find(gone.begin(), gone.end(), o.get()) != gone.end();
    });
}

void Scene::runStarts() {
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        // Cleared before the checks, so a component skipped for being inactive can be queued again
        // when it is next enabled. A start that queues others has them started in this same pass,
        // as the size is read on every turn.
        c->startQueued_ = false;
        if (c->started_ || c->destroyRequested_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->start();
    }
    startQueue_.clear();
}

template <Scene::Hook H>
void Scene::runHook() {
    constexpr unsigned char unused = H == kFixedUpdate ? Component::kFixedUpdateHook
                                     : H == kUpdate    ? Component::kUpdateHook
                                                       : Component::kLateUpdateHook;
    auto& list = hooked_[H];
    // Components added by a hook wait for the next frame; the list may grow under the loop.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        // The bit can turn up after registration. The entry is then nulled in place, because
        // erasing it would shift the entries the loop has yet to visit.
        if (c->unusedHooks_ & unused) {
            list[i] = nullptr;
            hooksHaveGaps_ = true;
            continue;
        }
        if (!c->started_ || c->destroyRequested_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
        if constexpr (H == kFixedUpdate)
            c->fixedUpdate();
        else if constexpr (H == kUpdate)
            c->update();
        else
            c->lateUpdate();
    }
}

void Scene::runFixedStep(float dt) {
    runHook<kFixedUpdate>();
    for (std::size_t i = 0; i < orderedSystems_.size(); ++i) orderedSystems_[i]->fixedStep(*this, dt);
}

void Scene::runUpdates() { runHook<kUpdate>(); }

void Scene::runRoutines() { routines_.resumeAll(engine_->time()); }

void Scene::runLateUpdates() {
    runHook<kLateUpdate>();
    for (std::size_t i = 0; i < orderedSystems_.size(); ++i) orderedSystems_[i]->afterLateUpdate(*this);
}

void Scene::runEndOfFrame() {
    if (!delayedDestroys_.empty()) {
        double now = engine_->time().time;
        for (std::size_t i = 0; i < delayedDestroys_.size();) {
            PendingDestroy& p = delayedDestroys_[i];
            if (!p.object) {
                delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (now >= p.atTime) {
                // Read before the erase, after which p no longer refers to this entry. destroy
                // only queues the object; the loop below removes it in this same frame.
                GameObject* o = p.object.get();
                delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
                destroy(*o);
            } else {
                ++i;
            }
        }
    }
    // Hooks may destroy more; keep going until nothing is queued.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<GameObject*> objects;
        // Swapped out because onDisable or onDestroy may queue more while this list is walked.
        // Those wait for the next turn of the outer loop.
        objects.swap(destroyQueue_);
        for (GameObject* o : objects) destroyNow(*o);
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) {
            destroyComponentNow(*c);
            GameObject& owner = c->gameObject();
            std::erase_if(owner.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
    }
    if (hooksHaveGaps_) {
        for (auto& list : hooked_) std::erase(list, nullptr);
        hooksHaveGaps_ = false;
    }
    for (std::size_t i = 0; i < orderedSystems_.size(); ++i) orderedSystems_[i]->endOfFrame(*this);
}

void Scene::unload() {
    unloading_ = true;
    // A destroy hook may make new objects; a handful of rounds ends any sane chain.
    for (int round = 0; round < 8 && !objects_.empty(); ++round) {
        for (GameObject* root : rootObjects()) destroy(*root);
        runEndOfFrame();
    }
    if (!objects_.empty()) {
        log::error("Scene " + name_ + " kept making objects while unloading; dropping them");
        objects_.clear();
    }
    for (auto& list : hooked_) list.clear();
    startQueue_.clear();
    routines_.clear();
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
        if (!o->parent_) roots.push_back(o.get());
    return roots;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    // A kept null counts as an answer, so a tag no object carries is not searched for again until
    // the version moves. Slots begin at version 0 and the scene at 1, so an unused slot does not
    // match.
    for (const TagLookup& l : tagLookups_)
        if (l.version == lookupVersion_ && l.tag == tag) return l.found;
    GameObject* found = nullptr;
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyRequested_ && o->tag_ == tag) {
            found = o.get();
            break;
        }
    TagLookup& slot = tagLookups_[nextTagLookup_++ % tagLookups_.size()];
    slot.version = lookupVersion_;
    slot.tag.assign(tag);
    slot.found = found;
    return found;
}

// The return value says whether an answer was kept, apart from found, since a remembered null is a
// valid result.
bool Scene::cachedLookup(std::type_index type, bool includeInactive, void*& found) const {
    for (const TypeLookup& l : typeLookups_)
        if (l.version == lookupVersion_ && l.type == type && l.includeInactive == includeInactive) {
            found = l.found;
            return true;
        }
    return false;
}

void Scene::rememberLookup(std::type_index type, bool includeInactive, void* found) const {
    TypeLookup& slot = typeLookups_[nextTypeLookup_++ % typeLookups_.size()];
    slot = {lookupVersion_, type, includeInactive, found};
}

std::vector<GameObject*> Scene::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyRequested_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

const std::vector<GameObject*>& Scene::objectsWithTag(std::string_view tag) const {
    for (const TagListLookup& l : tagListLookups_)
        if (l.version == lookupVersion_ && l.tag == tag) return l.found;
    TagListLookup& slot = tagListLookups_[nextTagListLookup_++ % tagListLookups_.size()];
    slot.version = lookupVersion_;
    slot.tag.assign(tag);
    // Clearing keeps the vector's storage for the refill. Callers hold a reference to this very
    // slot, so a later miss that comes round to it changes their list.
    slot.found.clear();
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyRequested_ && o->tag_ == tag) slot.found.push_back(o.get());
    return slot.found;
}

GameObject* Scene::find(std::string_view name) const {
    // Only the first slash splits: "Car/Body/Wheel" looks for a root "Car" and hands "Body/Wheel"
    // to findChild. When that gives no active object, the next root of the same name is tried.
    std::size_t slash = name.find('/');
    if (slash != std::string_view::npos) {
        std::string_view rootName = name.substr(0, slash);
        for (const auto& o : objects_)
            if (!o->parent_ && o->name_ == rootName && o->activeInHierarchy_ && !o->destroyRequested_)
                if (GameObject* hit = o->findChild(name.substr(slash + 1)); hit && hit->activeInHierarchy_) return hit;
        return nullptr;
    }
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyRequested_ && o->name_ == name) return o.get();
    return nullptr;
}

Component* Scene::findComponentByClassName(std::string_view className) const {
    for (const auto& o : objects_) {
        if (!o->activeInHierarchy_ || o->destroyRequested_) continue;
        for (const auto& c : o->components_)
            if (!c->destroyRequested_ && c->className() == className) return c.get();
    }
    return nullptr;
}

}  // namespace bl
