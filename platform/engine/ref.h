#pragma once
// Ref<T>: a handle to a scene object or component that reads as empty once its target has been
// destroyed. Components keep Refs, never raw pointers, to things they do not own.

#include <memory>

namespace bl {

/// The token an object holds for as long as it lives; Refs watch it.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) : Lifetime() {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    std::weak_ptr<const char> watch() const { return token_; }

private:
    std::shared_ptr<const char> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    /// T must expose lifetime() (GameObject, Transform, Component do).
    Ref(T* target) {
        if (target) {
            ptr_ = target;
            life_ = target->lifetime().watch();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : ptr_(other.get()), life_(other.ptr_ ? other.life_ : std::weak_ptr<const char>{}) {}

    T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = Ref(); }

private:
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;
    std::weak_ptr<const char> life_;
};

}  // namespace bl
