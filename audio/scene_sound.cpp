#include "audio/scene_sound.h"

#include <algorithm>
#include <iterator>

#include "audio/sound_switch.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/vehicle/vehicle_controller.h"

namespace bl {

void SoundtrackUnderMusic::update() {
    AudioSource* source = soundtrack ? soundtrack() : nullptr;
    ChangeMusic* change = tracks.get();
    if (!source || !change || !music) return;
    GameObject& holder = source->gameObject();
    holder.setParent(music.get());
    source->bus = AudioBus::Music;
    source->setVolume(volume);
    // The authored first track gives way to the handler's choice.
    if (GameObject* authored = change->aud[0].get(); authored && authored != &holder) {
        holder.setActive(authored->activeSelf());
        authored->setActive(false);
    }
    change->aud[0] = &holder;
    setEnabled(false);
}

void SceneFeedback::awake() {
    auto make = [&](const char* name, AudioClipRef clip, float level, AudioBus bus) {
        GameObject& holder = scene().createObject(name, &gameObject());
        return Ref<AudioSource>(holder.addComponentWith<AudioSource>([&](AudioSource& s) {
            s.setClip(std::move(clip));
            s.setVolume(level);
            s.playOnAwake = false;
            s.bus = bus;
            s.ignoreListenerPause = true;  // the pause menu's buttons tick too
        }));
    };
    tap_ = make("TapSound", tapClip, 0.7f, AudioBus::Interface);
    beep_ = make("CountdownBeep", beepClip, 0.8f, AudioBus::Effects);
    go_ = make("CountdownGo", goClip, 0.9f, AudioBus::Effects);
    currentTap() = tap_;
    // Room for a full grid and its voices from the start.
    cars_.reserve(16);
    voiced_.reserve(16);
    Button::anyClick = [](Button&) {
        if (AudioSource* s = currentTap().get(); s && s->isActiveAndEnabled()) s->play();
    };
}

void SceneFeedback::start() {
    for (Text* t : scene().findObjectsOfType<Text>(true))
        if (t->gameObject().name() == "Countdown") countdown_ = t;
}

void SceneFeedback::update() {
    if (const Text* t = countdown_.get(); t && t->text != lastCount_) {
        lastCount_ = t->text;
        if (lastCount_ == "3" || lastCount_ == "2" || lastCount_ == "1") play(beep_);
        if (lastCount_.starts_with("GO")) play(go_);
    }
    // The racers come onto the grid as their race starts: each new one is given its voice.
    if (voiceOpponents && ++frames_ % 15 == 1 && frames_ < 60 * 30 && scene().lookupVersion() != voicesLookedUpAt_) {
        // Looked for only when objects came, went or switched since the last look (a racer
        // coming onto the grid is one), into a list kept from look to look: a race frame
        // takes nothing from the heap.
        voicesLookedUpAt_ = scene().lookupVersion();
        scene().findObjectsOfType(cars_);
        for (VehicleController* car : cars_) {
            if (car->isPlayerVehicle() || car == VehicleController::instance()) continue;
            if (std::find(voiced_.begin(), voiced_.end(), car) != voiced_.end()) continue;
            voiced_.push_back(car);
            // Spread over about a whole tone either side of the player's, none the same.
            static constexpr float kVoices[] = {0.89f, 1.12f, 0.94f, 1.06f, 0.85f, 1.17f, 0.97f};
            car->engineVoicePitch = kVoices[voiced_.size() % std::size(kVoices)];
            car->engineSoundVolume *= 0.6f;
        }
    }
}

Ref<AudioSource>& SceneFeedback::currentTap() {
    static Ref<AudioSource> tap;
    return tap;
}

void SceneFeedback::play(const Ref<AudioSource>& s) {
    if (AudioSource* a = s.get(); a && a->isActiveAndEnabled()) a->play();
}

}  // namespace bl
