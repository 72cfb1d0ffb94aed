#pragma once
// Class-wide Instance accessors: the remembered component, or the first active one in the
// active scene, then remembered. A destroyed one is forgotten by its Ref.

#include "platform/engine/engine.h"
#include "platform/engine/ref.h"

namespace bl {

template <class T>
class Singleton {
public:
    static T* instance() {
        Ref<T>& r = slot();
        if (!r) {
            Engine* e = Engine::current();
            if (!e || !e->hasScene()) return nullptr;
            r = Ref<T>(e->activeScene().template findObjectOfType<T>());
        }
        return r.get();
    }
    static void remember(T* t) { slot() = Ref<T>(t); }
    static void forget() { slot().reset(); }

private:
    static Ref<T>& slot() {
        static Ref<T> r;
        return r;
    }
};

}  // namespace bl
