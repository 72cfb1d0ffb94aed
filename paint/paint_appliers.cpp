#include "paint/paint_appliers.h"

#include "core/keys.h"
#include "platform/engine/game_object.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/save_store.h"
#include "platform/ui/button.h"

namespace bl {

BL_OPERATION(ColorApplier, Blue);
BL_OPERATION(ColorApplier, Cyan);
BL_OPERATION(ColorApplier, Green);
BL_OPERATION(ColorApplier, Red);
BL_OPERATION(ColorApplier, Yellow);
BL_OPERATION(BUTTONCOLORCHANGE, changebuttoncolor);

using paint::Slot;

namespace {

// Leaves rend, the caller's member, on the renderer of the last part handled, or empty when that
// part has none. The renderer is also switched on, so a hidden part becomes visible when it is
// painted.
void paintWith(Ref<Renderer>& rend, GameObject& part, const MaterialRef& chosen) {
    rend = Ref<Renderer>(part.getComponent<Renderer>());
    if (Renderer* r = rend.get()) {
        r->setEnabled(true);
        r->setSharedMaterial(chosen);
    }
}

}  // namespace

void ColorApplier::start() {
    // The order must match Slot's enumerators, because the loop index is cast to Slot: i = 7 reads
    // Slot::Bomb and fills bomb.
    int* fields[] = {&x, &y, &z, &a, &b, &c, &d, &bomb};
    for (int i = 0; i < paint::kSlotCount; ++i)
        *fields[i] = paint::checkedScheme(static_cast<Slot>(i), paint::storedScheme(static_cast<Slot>(i)));
    // A fresh store gets every slot, so the other scenes find them.
    if (SaveStore* store = SaveStore::active())
        for (std::string_view key : keys::paintSlots)
            if (!store->hasKey(key)) store->setInt(key, 0);
    paintPlayer();
}

int& ColorApplier::field(Slot slot) {
    int* fields[] = {&x, &y, &z, &a, &b, &c, &d, &bomb};
    return *fields[paint::indexOf(slot)];
}

// Same order as field(), so an index and the list it points into belong to one slot: Slot::D pairs
// d with mat6.
const std::vector<MaterialRef>& ColorApplier::list(Slot slot) const {
    const std::vector<MaterialRef>* lists[] = {&mat, &mat1, &mat2, &mat3, &mat4, &mat5, &mat6, &mat7bomb};
    return *lists[paint::indexOf(slot)];
}

GameObject* ColorApplier::player() {
    const Scene& s = scene();
    if (s.lookupVersion() == playerVersion_) return tag1.get();
    playerVersion_ = s.lookupVersion();
    // The traffic switches its lamps on and off all the time, which moves the version without
    // touching the player: what was found and still holds is kept.
    const GameObject* kept = tag1.get();
    if (!kept || !kept->activeInHierarchy() || kept->destroyRequested() || kept->tag() != "Player")
        tag1 = Ref<GameObject>(s.findWithTag("Player"));
    return tag1.get();
}

void ColorApplier::paintPlayer() {
    GameObject* vehicle = player();
    if (!vehicle) return;
    const Slot slot = paint::spawnedSlot(vehicle->name());
    if (ownPaintOf_.get() != vehicle) {
        ownPaintOf_ = tag1;
        ownPaint_ = paint::ownBodyPaint(vehicle->name());
    }
    const MaterialRef chosen = paint::schemeOf(list(slot), field(slot), ownPaint_);
    if (!chosen) return;
    // This runs every frame: the scene keeps the tagged parts until the objects change. A part
    // that already wears the scheme is left as it is, so the blink after a crash, which switches
    // the parts' renderers off and on, still shows.
    if (partsVersion_ != scene().lookupVersion()) {
        partsVersion_ = scene().lookupVersion();
        parts_.clear();
        for (GameObject* o : scene().objectsWithTag("Hi"))
            parts_.push_back({Ref<GameObject>(o), Ref<Renderer>(o->getComponent<Renderer>())});
    }
    for (Part& part : parts_) {
        GameObject* o = part.object.get();
        if (!o) continue;
        if (const Renderer* r = part.renderer.get(); r && r->sharedMaterial() == chosen) continue;
        paintWith(rend, *o, chosen);
    }
}

// The slot comes from the vehicle present at the press; without one the choice is dropped and
// nothing is stored.
void ColorApplier::choose(int scheme) {
    tag1 = Ref<GameObject>(scene().findWithTag("Player"));
    GameObject* vehicle = tag1.get();
    if (!vehicle) return;
    const Slot slot = paint::spawnedSlot(vehicle->name());
    // Returns before the general case, which would store the raw index. With x = 2, Yellow on the
    // bomb bus sets and stores 2, not 4.
    if (slot == Slot::Bomb) {
        // The bomb bus's yellow follows the first bus's scheme; the other colours are its own.
        bomb = scheme == 4 ? x : scheme;
        paint::storeScheme(Slot::Bomb, bomb);
        return;
    }
    field(slot) = scheme;
    paint::storeScheme(slot, scheme);
    if (slot == Slot::X) {
        // The bomb-mode bus is the first bus dressed up: it follows its scheme.
        bomb = scheme;
        paint::storeScheme(Slot::Bomb, scheme);
    }
}

// The parts are fixed here: one tagged later is not painted, and one destroyed before wait runs is
// skipped there.
void colormanager::awake() {
    player.clear();
    for (GameObject* part : scene().findGameObjectsWithTag("Hi")) player.emplace_back(part);
}

void colormanager::start() {
    invoke([this] { wait(); }, kPaintAfterSeconds);
}

void colormanager::wait() {
    int* fields[] = {&x, &y, &z, &a, &b, &c, &d};
    const std::vector<MaterialRef>* lists[] = {&mat, &mat1, &mat2, &mat3, &mat4, &mat5, &mat6};
    paint::loadSchemes(fields);
    tag1 = Ref<GameObject>(scene().findWithTag("Player"));
    GameObject* vehicle = tag1.get();
    if (!vehicle) return;
    // A race whose set-up spawns the vehicle after this woke has no parts listed yet: the
    // vehicle's parts as they are now, so the one paint still lands on it.
    if (player.empty())
        for (GameObject* part : scene().findGameObjectsWithTag("Hi")) player.emplace_back(part);
    const MaterialRef chosen = paint::chosenPaint(lists, fields, paint::placedSlot(vehicle->name()), vehicle->name());
    if (!chosen) return;
    std::vector<GameObject*> parts;
    for (Ref<GameObject>& part : player)
        if (GameObject* o = part.get()) parts.push_back(o);
    paint::wear(parts, chosen);
    if (!parts.empty()) rend = Ref<Renderer>(parts.back()->getComponent<Renderer>());
}

void BUTTONCOLORCHANGE::changebuttoncolor() {
    Button* button = button1.get();
    if (!button) return;
    // A local copy: the button changes only when setColors hands it back.
    ColorBlock colours = button->colors();
    colours.normalColor = wantedcolor;
    colours.highlightedColor = wantedcolor;
    colours.pressedColor = wantedcolor;
    button->setColors(colours);
}

}  // namespace bl
