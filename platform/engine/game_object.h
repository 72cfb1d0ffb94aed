#pragma once
// A scene object: a name, a tag, a layer, a place in the hierarchy, a transform and the
// components that give it behaviour. Its scene owns it.

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"

namespace bl {

class Scene;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    /// A rename changes what a search by name finds, so the scene's kept lookups go.
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    /// Physics layer, 0 to 31.
    int layer() const { return layer_; }
    void setLayer(int layer);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    const Lifetime& lifetime() const { return lifetime_; }
    Ref<GameObject> ref() { return Ref<GameObject>(this); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activating or deactivating enables or disables the components of this object and of
    /// every child whose own switch is on; deactivating ends their routines.
    void setActive(bool active);
    /// Destruction was asked for; the object goes at the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    /// Moves under a new parent (null: the scene root), keeping the world pose by default.
    void setParent(GameObject* parent, bool keepWorldPose = true);
    /// A direct child by name, or a path of names separated by '/'.
    GameObject* findChild(std::string_view path) const;
    bool isChildOf(const GameObject& ancestor) const;

    /// Adds a component. Inside a scene's authoring (a scene build or a template spawn) it
    /// wakes when the authoring ends, so the author's field values are in place; otherwise at
    /// once. init, when given, runs before it wakes.
    template <class T, class... Args>
    requires std::derived_from<T, Component> T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        c->unusedHooks_ = Component::hooksLeftToBase<T>();
        attach(std::move(c));
        return raw;
    }
    template <class T, class Init>
    requires std::derived_from<T, Component> && std::invocable<Init, T&> T* addComponentWith(Init&& init) {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        c->unusedHooks_ = Component::hooksLeftToBase<T>();
        init(*raw);
        attach(std::move(c));
        return raw;
    }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (!c->destroyRequested())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void getComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (!c->destroyRequested())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        getComponents(out);
        return out;
    }
    /// This object first, then its children depth first; inactive ones only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (GameObject* child : children_)
            if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        getComponents(out);
        for (GameObject* child : children_) child->getComponentsInChildren(out, includeInactive);
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        getComponentsInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Calls onMessage(message) on every component of this object while it is active.
    void sendMessage(std::string_view message);
    /// The same, on this object and all its active children.
    void broadcastMessage(std::string_view message);

private:
    friend class Scene;
    friend class Component;
    void attach(std::unique_ptr<Component> c);
    void propagateActivation(bool parentActive);
    void collectActivationChanges(bool parentActive, std::vector<GameObject*>& changed);
    void removeChild(GameObject* child);

    Lifetime lifetime_;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    Transform transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace bl
