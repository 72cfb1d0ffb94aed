/*
 * Shows one of seven vehicle variants at a time and dresses the scene's "Traffic" parts in the
 * scheme kept for it. Buttons lead to show or choose, and neither paints: paintShown does that at
 * start and on every update. It and choose both find the variant through findShown and turn its
 * name into a slot, which picks a scheme field and a material list.
 */
#include "paint/bus_variants.h"

#include <string>

#include "core/scene_table.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"
#include "platform/render/mesh_renderer.h"

namespace bl {

BL_OPERATION(something, bus1fun);
BL_OPERATION(something, bus2fun);
BL_OPERATION(something, bus3fun);
BL_OPERATION(something, bus4fun);
BL_OPERATION(something, bus5fun);
BL_OPERATION(something, bus6fun);
BL_OPERATION(something, bus7fun);
BL_OPERATION(something, next);
BL_OPERATION(something, next1);
BL_OPERATION(something, next2);
BL_OPERATION(something, next3);
BL_OPERATION(something, next4);
BL_OPERATION(something, wow);

using paint::Slot;

void something::start() {
    // The fields must be filled before the first paintShown, which reads them through field.
    x = paint::checkedScheme(Slot::X, paint::storedScheme(Slot::X));
    y = paint::checkedScheme(Slot::Y, paint::storedScheme(Slot::Y));
    z = paint::checkedScheme(Slot::Z, paint::storedScheme(Slot::Z));
    a = paint::checkedScheme(Slot::A, paint::storedScheme(Slot::A));
    b = paint::checkedScheme(Slot::B, paint::storedScheme(Slot::B));
    c = paint::checkedScheme(Slot::C, paint::storedScheme(Slot::C));
    d = paint::checkedScheme(Slot::D, paint::storedScheme(Slot::D));
    paintShown();
}

// Returns a reference so that choose can write through it. The default serves slot D, which
// showroomSlot also gives for names that do not fit its pattern.
int& something::field(Slot slot) {
    switch (slot) {
        case Slot::X: return x;
        case Slot::Y: return y;
        case Slot::Z: return z;
        case Slot::A: return a;
        case Slot::B: return b;
        case Slot::C: return c;
        default: return d;
    }
}

// Must pair slots in the same way as field: the number in z picks from mat2, for example.
const std::vector<MaterialRef>& something::list(Slot slot) const {
    switch (slot) {
        case Slot::X: return mat;
        case Slot::Y: return mat1;
        case Slot::Z: return mat2;
        case Slot::A: return mat3;
        case Slot::B: return mat4;
        case Slot::C: return mat5;
        default: return mat6;
    }
}

// Refreshes tag1 on each call; paintShown then copies it into ownPaintOf_ as the object just
// found.
GameObject* something::findShown() {
    tag1 = Ref<GameObject>(scene().findWithTag("rb"));
    return tag1.get();
}

void something::paintShown() {
    GameObject* shown = findShown();
    if (!shown) return;
    const Slot slot = paint::showroomSlot(shown->name());
    if (ownPaintOf_.get() != shown) {
        // Variant "bus<k>" is the k-th player vehicle: its scheme 0 is that vehicle's own body
        // paint, as on the road, also for the variants that share the last list.
        ownPaintOf_ = tag1;
        // For "bus7" this looks up the own paint of "PlayerCar7", although its slot is D. A name
        // that does not start with "bus" gets no own paint and keeps the list's first material for
        // scheme 0.
        std::string_view name = shown->name();
        ownPaint_ = name.starts_with("bus") ? paint::ownBodyPaint("PlayerCar" + std::string(name.substr(3))) : nullptr;
    }
    // Null when the slot's list is empty; the parts then keep what they wear.
    const MaterialRef chosen = paint::schemeOf(list(slot), field(slot), ownPaint_);
    if (!chosen) return;
    // Walk the scene rather than collect the tagged parts: this runs every frame.
    for (const auto& o : scene().objects()) {
        if (!o->activeInHierarchy() || o->destroyRequested() || !o->compareTag("Traffic")) continue;
        rend = Ref<Renderer>(o->getComponent<Renderer>());
        if (Renderer* r = rend.get()) {
            r->setEnabled(true);
            r->setSharedMaterial(chosen);
        }
    }
}

// variant indexes the array unchecked, so it must be 0 to 6; bus3fun passes 2, for example.
void something::show(int variant) {
    Ref<GameObject>* variants[] = {&bus1, &bus2, &bus3, &bus4, &bus5, &bus6, &bus7};
    // Hide the others first, so the one shown is the only "rb" object active.
    for (int i = 0; i < 7; ++i)
        if (i != variant)
            if (GameObject* o = variants[i]->get()) o->setActive(false);
    if (GameObject* o = variants[variant]->get()) o->setActive(true);
}

// Sets the field and the store together: scheme 2 with "bus3" shown puts 2 in z and under slot Z's
// key. With no variant shown the press is dropped.
void something::choose(int scheme) {
    GameObject* shown = findShown();
    if (!shown) return;
    const Slot slot = paint::showroomSlot(shown->name());
    field(slot) = scheme;
    paint::storeScheme(slot, scheme);
}

void something::wow() { engine().loadScene(scene_table::kLapRace); }

}  // namespace bl
