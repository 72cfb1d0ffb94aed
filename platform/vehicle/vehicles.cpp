/*
 * Creates vehicles by copying named templates and changes them afterwards: their control flag,
 * visible wheels and attached sounds. The other spawns end in the overload that takes a scene,
 * which makes the copy, checks it for a controller, sets its switches and only then registers it
 * if asked. The registered player is one slot shared by the whole process, so the latest
 * registration wins. Private helpers tag the drawn parts of new wheels and remove a sound's object
 * after it has played.
 */
#include "platform/vehicle/vehicles.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/templates.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/wheel_collider.h"

namespace bl {
namespace {

constexpr std::string_view kCloneSuffix = "(Clone)";

Ref<VehicleController>& playerSlot() {
    static Ref<VehicleController> slot;
    return slot;
}

/// Goes, with its object, once its one-shot has played out.
class DestroyWhenFinished : public Component {
    BL_COMPONENT(DestroyWhenFinished)
public:
    void update() override {
        AudioSource* s = gameObject().getComponent<AudioSource>();
        if (!s) return;
        // A source that has not started yet is left alone, so one made without playNow waits for
        // its first play. A looping one stays until something stops it. playCount catches a clip
        // that began and ended between two updates, which started_ would miss.
        if (s->isPlaying()) {
            started_ = true;
        } else if (started_ || s->playCount() > 0) {
            scene().destroy(gameObject());
        }
    }

private:
    bool started_ = false;
};

/// The wheel blink finds wheels by tag and switches the renderer on the tagged object: every
/// drawn part of a fitted wheel must carry the tag.
void tagWheelParts(GameObject& o) {
    // Parts that already carry a tag keep it, and children are visited even when their parent
    // draws nothing.
    if (o.getComponent<Renderer>() && o.compareTag("Untagged")) o.setTag("W3");
    for (GameObject* child : o.children()) tagWheelParts(*child);
}

}  // namespace

std::string Vehicles::templateNameOf(const VehicleController& vehicle) {
    std::string name = vehicle.gameObject().name();
    // The length test comes first because the subtraction is unsigned and would wrap on a short
    // name. "Car(Clone)" has 10 characters and the suffix 7, so the first 3 remain: "Car".
    if (name.size() >= kCloneSuffix.size() &&
        name.compare(name.size() - kCloneSuffix.size(), kCloneSuffix.size(), kCloneSuffix) == 0)
        name.resize(name.size() - kCloneSuffix.size());
    return name;
}

VehicleController* Vehicles::spawn(std::string_view templateName, Vec3 position, Quat rotation, bool registerAsPlayer,
                                   bool controllable, bool engineRunning) {
    Engine* e = Engine::current();
    if (!e || !e->hasScene()) {
        log::error("Cannot spawn " + std::string(templateName) + ": no active scene");
        return nullptr;
    }
    return spawn(e->activeScene(), templateName, position, rotation, registerAsPlayer, controllable, engineRunning);
}

VehicleController* Vehicles::spawn(Scene& scene, std::string_view templateName, Vec3 position, Quat rotation,
                                   bool registerAsPlayer, bool controllable, bool engineRunning) {
    GameObject* copy = scene.instantiate(templateName, position, rotation);
    if (!copy) return nullptr;
    VehicleController* vehicle = copy->getComponent<VehicleController>();
    if (!vehicle) {
        log::error("Template " + std::string(templateName) + " has no VehicleController; the copy is removed");
        // Without this the unusable copy would stay in the scene.
        scene.destroy(*copy);
        return nullptr;
    }
    vehicle->canControl = controllable;
    vehicle->setEngineRunning(engineRunning);
    // Failed spawns return above, so they leave the earlier player registered.
    if (registerAsPlayer) registerPlayerVehicle(vehicle);
    return vehicle;
}

VehicleController* Vehicles::spawn(const VehicleController& like, Vec3 position, Quat rotation, bool registerAsPlayer,
                                   bool controllable, bool engineRunning) {
    // The template is found through the object's current name, so renaming a vehicle changes what
    // this copies.
    return spawn(like.gameObject().scene(), templateNameOf(like), position, rotation, registerAsPlayer, controllable,
                 engineRunning);
}

void Vehicles::setPlayerControl(VehicleController& vehicle, bool controllable) { vehicle.canControl = controllable; }

void Vehicles::registerPlayerVehicle(VehicleController* vehicle) { playerSlot() = Ref<VehicleController>(vehicle); }

VehicleController* Vehicles::registeredPlayerVehicle() { return playerSlot().get(); }

bool Vehicles::changeWheels(VehicleController& vehicle, std::string_view wheelTemplate) {
    if (!Templates::has(wheelTemplate)) {
        log::error("No wheel template named " + std::string(wheelTemplate) + "; the wheels stay as they are");
        return false;
    }
    Scene& scene = vehicle.gameObject().scene();
    for (WheelCollider* w : vehicle.wheels()) {
        // A wheel with no model yet takes its pose from the collider and, below, its scale from
        // the diameter: radius 0.4 gives 0.8.
        GameObject* old = w->model.get();
        const Transform& at = old ? old->transform() : w->transform();
        GameObject* parent = old && old->parent() ? old->parent() : &vehicle.gameObject();
        GameObject* fresh = scene.instantiate(wheelTemplate, at.position(), at.rotation(), parent);
        // A failed copy leaves this wheel its old model, and the other wheels are still tried.
        if (!fresh) continue;
        fresh->transform().setPositionAndRotation(at.position(), at.rotation());
        // Wheel templates are one unit across; the old model's scale already fits the wheel.
        fresh->transform().setLocalScale(old ? old->transform().localScale() : Vec3(w->radius * 2.f));
        tagWheelParts(*fresh);
        // at refers to the old model's transform, so the old object goes only after its pose and
        // scale have been read.
        if (old) scene.destroy(*old);
        w->model = Ref<GameObject>(fresh);
    }
    // The new models keep the old ones' rest pose (left wheels mirrored): the controller turns
    // and spins them from it, so a wheel template is built with its axle along its x axis.
    return true;
}

AudioSource* Vehicles::createAudioSource(GameObject& on, std::string name, float minDistance, float maxDistance,
                                         float volume, AudioClipRef clip, bool loop, bool playNow,
                                         bool destroyAfterFinished) {
    GameObject& holder = on.scene().createObject(std::move(name), &on);
    // As a child at the origin of on, the sound moves with that object.
    holder.transform().setLocalPosition(Vec3(0.f));
    AudioSource* source = holder.addComponentWith<AudioSource>([&](AudioSource& s) {
        s.setClip(std::move(clip));
        s.setVolume(volume);
        s.loop = loop;
        s.minDistance = minDistance;
        s.maxDistance = maxDistance;
        s.playOnAwake = playNow;
    });
    if (destroyAfterFinished) holder.addComponent<DestroyWhenFinished>();
    return source;
}

}  // namespace bl
