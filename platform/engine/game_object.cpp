/*
 * Keeps an object's place in the tree, its active state and its components in step, and tells the
 * scene what changed. setActive and setParent both end in propagateActivation, which has
 * collectActivationChanges update the flags of the subtree and then hands the changed objects to
 * the scene. The lists it uses are shared by the whole process without a lock, so activation must
 * stay on one thread at a time.
 */
#include "platform/engine/game_object.h"

#include <algorithm>
#include <deque>

#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace bl {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
    ++sceneEdits();
    if (layer < 0 || layer > 31) {
        log::warning("Layer " + std::to_string(layer) + " of " + name_ + " is outside 0 to 31; using 0");
        layer = 0;
    }
    layer_ = layer;
}

// The reference is taken first because c is null after the move. Owner and list entry are in place
// before the scene hears of the component.
void GameObject::attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.owner_ = this;
    components_.push_back(std::move(c));
    scene_->registerComponent(ref);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    ++sceneEdits();
    activeSelf_ = active;
    // A root counts as having an active parent. Under an inactive parent the combined state stays
    // false, so only the object's own switch changes.
    propagateActivation(parent_ ? parent_->activeInHierarchy_ : true);
}

namespace {

// One list per depth of nested activation (a hook that switches another object on while the
// first change is still being told), kept for reuse: a panel shown every frame or a popup
// switched on at every near miss allocates nothing. A deque, so an inner list added later
// never moves the outer ones.
struct ActivationLists {
    std::deque<std::vector<GameObject*>> lists;
    std::size_t depth = 0;
};
ActivationLists& activationLists() {
    static ActivationLists lists;
    return lists;
}

}  // namespace

void GameObject::propagateActivation(bool parentActive) {
    // Every object of the subtree takes its new state first, then the hooks run, parents before
    // children: a component enabled with its object sees its children already active.
    ActivationLists& lists = activationLists();
    if (lists.lists.size() <= lists.depth) lists.lists.emplace_back();
    std::vector<GameObject*>& changed = lists.lists[lists.depth];
    changed.clear();
    // Raised before any hook can run: while the outer change walks lists[0], a setActive inside a
    // hook fills lists[1]. The destructor lowers it on the early return too.
    struct Depth {
        ActivationLists& l;
        explicit Depth(ActivationLists& x) : l(x) { ++l.depth; }
        ~Depth() { --l.depth; }
    } depth(lists);
    collectActivationChanges(parentActive, changed);
    if (changed.empty()) return;
    // One flag speaks for the whole list: only objects whose state flipped are in it, and they all
    // flip the same way.
    const bool now = changed.front()->activeInHierarchy_;
    for (GameObject* o : changed) {
        if (now) {
            // The flag is read again because an earlier hook in this loop may have switched the
            // object off.
            if (!scene_->authoring() && o->activeInHierarchy_) scene_->wake(*o);
        } else {
            scene_->routines().stopForDeactivation(*o);
            for (auto& c : o->components_) scene_->disableComponent(*c);
        }
    }
}

void GameObject::setName(std::string name) {
    name_ = std::move(name);
    scene_->lookupsChanged();
}

void GameObject::setTag(std::string tag) {
    tag_ = std::move(tag);
    scene_->lookupsChanged();
}

void GameObject::collectActivationChanges(bool parentActive, std::vector<GameObject*>& changed) {
    bool now = parentActive && activeSelf_;
    // Children's flags were worked out from this value, so when it stays the same the subtree
    // needs no visit.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    scene_->lookupsChanged();
    changed.push_back(this);
    for (GameObject* child : children_) child->collectActivationChanges(now, changed);
}

void GameObject::removeChild(GameObject* child) { std::erase(children_, child); }

bool GameObject::isChildOf(const GameObject& ancestor) const {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

void GameObject::setParent(GameObject* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    // isChildOf starts at the parent, so the object itself needs its own test. A cycle would make
    // the upward walks endless.
    if (parent == this || (parent && parent->isChildOf(*this))) {
        log::error("Cannot put " + name_ + " under its own child " + parent->name_);
        return;
    }
    Vec3 worldPos = transform_.position();
    Quat worldRot = transform_.rotation();
    Vec3 worldScale = transform_.lossyScale();
    if (parent_) parent_->removeChild(this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPose) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
        Vec3 parentScale = parent_ ? parent_->transform_.lossyScale() : Vec3(1.f);
        // Undoes the new parent's scale per axis: world 2 under -4 gives 2 / 4 * -1 = -0.5. The
        // floor avoids dividing by zero, and a zero parent axis gives 0.
        transform_.setLocalScale(worldScale / glm::max(glm::abs(parentScale), Vec3(1e-6f)) * glm::sign(parentScale));
    }
    transform_.touchScale();
    propagateActivation(parent_ ? parent_->activeInHierarchy_ : true);
}

// Takes the first match at each step and never backtracks: with two children "a", "a/b" searches
// only the first. An empty path gives this object.
GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* c : at->children_)
            if (c->name_ == part && !c->destroyRequested_) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

void GameObject::sendMessage(std::string_view message) {
    if (!activeInHierarchy_) return;
    // Indexing survives a handler that adds a component and makes the vector reallocate; the
    // newcomer gets the message too.
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->destroyRequested()) components_[i]->onMessage(message);
}

void GameObject::broadcastMessage(std::string_view message) {
    if (!activeInHierarchy_) return;
    sendMessage(message);
    // Copied because a handler may reparent objects and so change children_ during the loop.
    std::vector<GameObject*> kids = children_;
    for (GameObject* child : kids) child->broadcastMessage(message);
}

}  // namespace bl
