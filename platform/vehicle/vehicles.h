#pragma once
// The vehicle package's operations: spawning a vehicle from its template, giving and taking
// control, swapping the visible wheels, and making audio sources.

#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/engine/math.h"

namespace bl {

class AudioSource;
class GameObject;
class Scene;
class VehicleController;

class Vehicles {
public:
    /// A copy of the template's vehicle (named template + "(Clone)") at the pose, with the three
    /// switches set. Null, with an error logged, when the template is unknown or has no
    /// VehicleController. Spawns into the active scene, or into the scene given.
    static VehicleController* spawn(std::string_view templateName, Vec3 position, Quat rotation, bool registerAsPlayer,
                                    bool controllable, bool engineRunning);
    static VehicleController* spawn(Scene& scene, std::string_view templateName, Vec3 position, Quat rotation,
                                    bool registerAsPlayer, bool controllable, bool engineRunning);
    /// The same from another copy of the template (its name without "(Clone)").
    static VehicleController* spawn(const VehicleController& like, Vec3 position, Quat rotation, bool registerAsPlayer,
                                    bool controllable, bool engineRunning);
    /// The template a vehicle was copied from: its object's name without "(Clone)".
    static std::string templateNameOf(const VehicleController& vehicle);

    /// Gives control to the vehicle's input or takes it away.
    static void setPlayerControl(VehicleController& vehicle, bool controllable);

    /// The player's vehicle for the singleton accessor (null forgets it).
    static void registerPlayerVehicle(VehicleController* vehicle);
    static VehicleController* registeredPlayerVehicle();

    /// Replaces the visible model of every wheel with a copy of the wheel template, placed,
    /// turned and scaled as the old one was. A wheel template is one unit across with its axle
    /// along x. False (logged) when the template is unknown.
    static bool changeWheels(VehicleController& vehicle, std::string_view wheelTemplate);

    /// An audio source on a new child of `on` named name. With destroyAfterFinished the child
    /// goes once a one-shot has played out.
    static AudioSource* createAudioSource(GameObject& on, std::string name, float minDistance, float maxDistance,
                                          float volume, AudioClipRef clip, bool loop, bool playNow,
                                          bool destroyAfterFinished);
};

}  // namespace bl
