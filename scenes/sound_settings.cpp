#include "scenes/sound_settings.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "audio/quality_switch.h"
#include "audio/screens.h"
#include "audio/sound_switch.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_authoring.h"
#include "platform/vehicle/vehicle_controller.h"
#ifdef __EMSCRIPTEN__
#include "platform/window/tilt_choice.h"
#endif
#include "race/ghost_switch.h"
#include "race/track_map.h"
#include "scenes/music.h"
#include "scenes/sounds.h"

namespace bl::scenes {
namespace {

using ui::Anchor;
using ui::at;

// Every scene's music at one level, the mixer's music bus setting where it sits under the
// effects; a race's a little lower, as its effects (tyres, knocks) are sparser and quieter
// than a run's crashes and near misses.
constexpr float kMusicVolume = 1.f;
constexpr float kRaceMusicVolume = 0.85f;

// Tabs keep white labels: readable on their own colour and on the dark grey of the one shown.
constexpr Rgba kTab{0.3f, 0.42f, 0.6f, 1.f};
constexpr Rgba kOn{0.3f, 0.8f, 0.4f, 1.f};
constexpr Rgba kOff{0.8f, 0.3f, 0.25f, 1.f};
constexpr Rgba kPlain{0.95f, 0.78f, 0.15f, 1.f};
constexpr Rgba kCaption{0.8f, 0.85f, 0.9f, 1.f};

/// Gathers a soundtrack that its handler makes as the scene starts under the scene's music,
/// as its first track, once it exists.
class SoundtrackUnderMusic : public Component {
    BL_COMPONENT(SoundtrackUnderMusic)
public:
    std::function<AudioSource*()> soundtrack;
    Ref<ChangeMusic> tracks;
    Ref<GameObject> music;

protected:
    void update() override {
        AudioSource* source = soundtrack ? soundtrack() : nullptr;
        ChangeMusic* change = tracks.get();
        if (!source || !change || !music) return;
        GameObject& holder = source->gameObject();
        holder.setParent(music.get());
        source->bus = AudioBus::Music;
        source->setVolume(kMusicVolume);
        // The authored first track gives way to the handler's choice.
        if (GameObject* authored = change->aud[0].get(); authored && authored != &holder) {
            holder.setActive(authored->activeSelf());
            authored->setActive(false);
        }
        change->aud[0] = &holder;
        setEnabled(false);
    }
};

/// The sounds of a scene's screens: a tick on every button tapped, the countdown's beeps, and
/// in a race each opponent's engine at its own pitch and a little under the player's.
class SceneFeedback : public Component {
    BL_COMPONENT(SceneFeedback)
public:
    bool voiceOpponents = false;

protected:
    void awake() override {
        auto make = [&](const char* name, AudioClipRef clip, float volume, AudioBus bus) {
            GameObject& holder = scene().createObject(name, &gameObject());
            return Ref<AudioSource>(holder.addComponentWith<AudioSource>([&](AudioSource& s) {
                s.setClip(std::move(clip));
                s.setVolume(volume);
                s.playOnAwake = false;
                s.bus = bus;
                s.ignoreListenerPause = true;  // the pause menu's buttons tick too
            }));
        };
        tap_ = make("TapSound", sounds::uiTap(), 0.7f, AudioBus::Interface);
        beep_ = make("CountdownBeep", sounds::countdownBeep(), 0.8f, AudioBus::Effects);
        go_ = make("CountdownGo", sounds::countdownGo(), 0.9f, AudioBus::Effects);
        currentTap() = tap_;
        // Room for a full grid and its voices from the start.
        cars_.reserve(16);
        voiced_.reserve(16);
        Button::anyClick = [](Button&) {
            if (AudioSource* s = currentTap().get(); s && s->isActiveAndEnabled()) s->play();
        };
    }
    void start() override {
        for (Text* t : scene().findObjectsOfType<Text>(true))
            if (t->gameObject().name() == "Countdown") countdown_ = t;
    }
    void update() override {
        if (const Text* t = countdown_.get(); t && t->text != lastCount_) {
            lastCount_ = t->text;
            if (lastCount_ == "3" || lastCount_ == "2" || lastCount_ == "1") play(beep_);
            if (lastCount_.starts_with("GO")) play(go_);
        }
        // The racers come onto the grid as their race starts: each new one is given its voice.
        if (voiceOpponents && ++frames_ % 15 == 1 && frames_ < 60 * 30 &&
            scene().lookupVersion() != voicesLookedUpAt_) {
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

private:
    static Ref<AudioSource>& currentTap() {
        static Ref<AudioSource> tap;
        return tap;
    }
    static void play(const Ref<AudioSource>& s) {
        if (AudioSource* a = s.get(); a && a->isActiveAndEnabled()) a->play();
    }

    Ref<AudioSource> tap_, beep_, go_;
    Ref<Text> countdown_;
    std::string lastCount_;
    int frames_ = 0;
    std::vector<const VehicleController*> voiced_;
    std::vector<VehicleController*> cars_;
    std::uint64_t voicesLookedUpAt_ = 0;
};

/// A bar under the tab whose page is on show, in the game's yellow: the dark grey alone reads
/// as switched off as much as chosen.
class TabUnderline : public Component {
    BL_COMPONENT(TabUnderline)
public:
    Ref<GameObject> page;
    Ref<GameObject> bar;

protected:
    void update() override {
        const GameObject* p = page.get();
        GameObject* b = bar.get();
        const bool on = p && p->activeInHierarchy();
        if (b && b->activeSelf() != on) b->setActive(on);
    }
};

Button& colouredButton(GameObject& parent, std::string name, const ui::Layout& layout, std::string operation,
                       Component& target, std::string label, Rgba colour) {
    Button& b = ui::button(parent, std::move(name), layout, std::move(operation), target, {}, std::move(label));
    b.gameObject().getComponent<Image>()->color = colour;
    if (Text* t = b.gameObject().getComponentInChildren<Text>(true)) t->color = rgba(0.05f, 0.05f, 0.08f);
    return b;
}

/// The pair of buttons of a sound switch, one shown at a time.
void switchButtons(GameObject& parent, SoundController& sound, const ui::Layout& layout, bool withCaption) {
    const std::string offLabel = withCaption ? "SOUND: OFF" : "SOUND OFF";
    const std::string onLabel = withCaption ? "SOUND: ON" : "SOUND ON";
    // musicbutton1 shows while the sound is off and turns it on; musicbutton2 the other way.
    Button& turnOn = colouredButton(parent, "SoundOn", layout, "SoundController.MusicON", sound, offLabel, kOff);
    Button& turnOff = colouredButton(parent, "SoundOff", layout, "SoundController.MusicOFF", sound, onLabel, kOn);
    turnOn.gameObject().setActive(false);
    sound.musicbutton1 = &turnOn.gameObject();
    sound.musicbutton2 = &turnOff.gameObject();
}

SceneMusic addMusicOf(Scene& scene, const std::array<AudioClipRef, music::kTrackCount>& clips,
                      std::function<AudioSource*()> soundtrack, float volume = kMusicVolume);

}  // namespace

SceneMusic addSceneMusic(Scene& scene, bool run, std::function<AudioSource*()> soundtrack) {
    return addMusicOf(scene, music::tracks(run), std::move(soundtrack));
}

SoundController& addRaceSound(Scene& scene) {
    const SceneMusic music = addMusicOf(scene, music::raceTracks(), {}, kRaceMusicVolume);
    if (auto* feedback = scene.findObjectOfType<SceneFeedback>()) feedback->voiceOpponents = true;
    // On an object of its own, always active: there is no settings page in a race to hold it.
    return *scene.createObject("SoundSwitch").addComponentWith<SoundController>([&](SoundController& c) {
        c.Musicgameobject = music.music;
    });
}

namespace {

SceneMusic addMusicOf(Scene& scene, const std::array<AudioClipRef, music::kTrackCount>& clips,
                      std::function<AudioSource*()> soundtrack, float volume) {
    SceneMusic out;
    GameObject& music = scene.createObject("Music");
    out.music = &music;
    out.tracks = music.addComponent<ChangeMusic>();
    // Beside the music, not under it: the switch hides the music, never the taps.
    scene.createObject("SceneFeedback").addComponent<SceneFeedback>();
    for (int i = 0; i < ChangeMusic::kTracks; ++i) {
        GameObject& track = scene.createObject("Track" + std::to_string(i + 1), &music);
        track.addComponentWith<AudioSource>([&](AudioSource& s) {
            s.setClip(clips[static_cast<std::size_t>(i)]);
            s.loop = true;
            s.setVolume(volume);
            s.bus = AudioBus::Music;
            s.ignoreListenerPause = true;  // the music plays on under a pause menu
        });
        track.setActive(i == 0);
        out.tracks->aud[static_cast<std::size_t>(i)] = &track;
    }
    if (soundtrack)
        // At the root: the switch may hide the music before the soundtrack exists.
        scene.createObject("SoundtrackUnderMusic").addComponentWith<SoundtrackUnderMusic>([&](SoundtrackUnderMusic& g) {
            g.soundtrack = std::move(soundtrack);
            g.tracks = out.tracks;
            g.music = &music;
        });
    return out;
}

}  // namespace

SoundController& addSettingsScreen(GameObject& page, const SettingsScreenOptions& options) {
    GameObject& screen = ui::group(page, "Settings", options.layout);
    const char* tabNames[] = {"SoundTab", "ControlsTab", "QualityTab"};
    const char* tabLabels[] = {"SOUND", "CONTROLS", "QUALITY"};
    const char* pageNames[] = {"GeneralPanel", "ControlsPanel", "QualityPanel"};
    GameObject* pages[3] = {};
    for (int i = 0; i < 3; ++i) {
        pages[i] = &ui::panel(screen, pageNames[i], ui::fill(0.f, 0.f, 0.f, 80.f), rgba(0.f, 0.f, 0.f, 0.35f));
        pages[i]->setActive(i == 0);
    }
    for (int i = 0; i < 3; ++i) {
        Button& tab =
            ui::button(screen, tabNames[i], at(Anchor::TopLeft, {static_cast<float>(i) * 215.f, 0.f}, {205.f, 70.f}),
                       "SETTINGSHANDLER.OnClick", {}, tabLabels[i]);
        // Each tab opens its own page: the action goes to the handler on the tab itself.
        tab.onClick.clear();
        tab.onClick.emplace_back("SETTINGSHANDLER.OnClick", tab.gameObject());
        tab.gameObject().getComponent<Image>()->color = kTab;
        if (Text* t = tab.gameObject().getComponentInChildren<Text>(true)) t->color = colors::white;
        tab.gameObject().addComponentWith<SETTINGSHANDLER>([&](SETTINGSHANDLER& h) {
            h._SETTINGSBUTTON = static_cast<SETTINGSBUTTON>(i);
            h.GENERALPANEL = pages[0];
            h.CONTROLSPANEL = pages[1];
            h.QUALITYPANEL = pages[2];
        });
        Image& bar = ui::image(tab.gameObject(), "Underline", at(Anchor::Bottom, {0.f, 0.f}, {205.f, 6.f}), kPlain);
        bar.raycastTarget = false;
        bar.gameObject().setActive(i == 0);
        tab.gameObject().addComponentWith<TabUnderline>([&](TabUnderline& u) {
            u.page = pages[i];
            u.bar = &bar.gameObject();
        });
    }

    // Sound: the switch, and the music button where the scene has tracks.
    GameObject& sound = *pages[0];
    // The switch applies the stored setting as the scene starts, with the page still closed, so
    // it stands on an object of its own that is always active.
    auto* controller =
        page.scene().createObject("SoundSwitch").addComponentWith<SoundController>([&](SoundController& c) {
            c.Musicgameobject = options.music;
        });
    ui::text(sound, "SwitchCaption", at(Anchor::Top, {0.f, -15.f}, {560.f, 40.f}), "Sound and music", 26, kCaption);
    switchButtons(sound, *controller, at(Anchor::Top, {0.f, -60.f}, {320.f, 70.f}), true);
    if (options.tracks) {
        ui::text(sound, "MusicCaption", at(Anchor::Top, {0.f, -145.f}, {560.f, 40.f}), "Music", 26, kCaption);
        colouredButton(sound, "NextTrack", at(Anchor::Top, {0.f, -185.f}, {320.f, 70.f}), "ChangeMusic.ChangeMusichere",
                       *options.tracks, "NEXT TRACK", kPlain);
    }

    // Controls: how to drive, and a buzz to feel what a hit feels like.
    GameObject& controls = *pages[1];
    ui::text(controls, "Touch", at(Anchor::Top, {0.f, -10.f}, {600.f, 110.f}),
             "Touch: hold < and > to steer, GAS and BRAKE\nfor the pedals, NOS for a burst, HORN to warn,\n"
             "HAND BRAKE in a race to slide the tail out.\nKeys: arrows or WASD, Space handbrake, N nitro.",
             22, kCaption);
    auto* buzz = controls.addComponent<Vibrate>();
    colouredButton(controls, "Vibrate", at(Anchor::Top, {-160.f, -130.f}, {290.f, 70.f}), "Vibrate.vibration", *buzz,
                   "TEST VIBRATION", kPlain);
#ifdef __EMSCRIPTEN__
    // A phone in a browser may steer by tilting: the player's choice, off until chosen.
    auto* tilt = controls.addComponent<TiltChoice>();
    Button& tiltButton = colouredButton(controls, "TiltSteering", at(Anchor::Top, {160.f, -130.f}, {290.f, 70.f}),
                                        "TiltChoice.Toggle", *tilt, "TILT STEERING: OFF", kPlain);
    tilt->label = tiltButton.gameObject().getComponentInChildren<Text>(true);
#endif
    auto* mapSwitch = controls.addComponent<TrackMapSwitch>();
    Button& map = colouredButton(controls, "TrackMapSwitch", at(Anchor::Top, {-160.f, -208.f}, {290.f, 56.f}),
                                 "TrackMapSwitch.toggle", *mapSwitch, "TRACK MAP: ON", kPlain);
    mapSwitch->caption = map.gameObject().getComponentInChildren<Text>(true);
    // The race ghost is chosen in the garage, where races are reached; a traffic run's page
    // keeps this place for its own road view.
    if (!options.controls) {
        auto* ghostSwitch = controls.addComponent<GhostSwitch>();
        Button& ghost = colouredButton(controls, "GhostSwitch", at(Anchor::Top, {160.f, -208.f}, {290.f, 56.f}),
                                       "GhostSwitch.toggle", *ghostSwitch, "RACE GHOST: OFF", kPlain);
        ghostSwitch->caption = ghost.gameObject().getComponentInChildren<Text>(true);
    }
    if (options.controls) options.controls(controls);

    // Quality: what the game draws, chosen by a tap and kept in the save.
    GameObject& quality = *pages[2];
    auto* level = quality.addComponent<QualitySwitch>();
    ui::text(quality, "QualityCaption", at(Anchor::Top, {0.f, -15.f}, {560.f, 40.f}), "Drawing quality", 26, kCaption);
    Button& automatic = colouredButton(quality, "QualityAuto", at(Anchor::Top, {-220.f, -60.f}, {200.f, 96.f}),
                                       "QualitySwitch.SetAuto", *level, "AUTO", kPlain);
    Button& high = colouredButton(quality, "QualityHigh", at(Anchor::Top, {0.f, -60.f}, {200.f, 96.f}),
                                  "QualitySwitch.SetHigh", *level, "HIGH", kPlain);
    Button& low = colouredButton(quality, "QualityLow", at(Anchor::Top, {220.f, -60.f}, {200.f, 96.f}),
                                 "QualitySwitch.SetLow", *level, "LOW", kPlain);
    level->autoButton = &automatic.gameObject();
    level->lowButton = &low.gameObject();
    level->highButton = &high.gameObject();
    // Under the three choices and well above the page's foot, where a settings page keeps its
    // BACK or CLOSE.
    level->caption = &ui::text(quality, "Quality", at(Anchor::Top, {0.f, -166.f}, {640.f, 100.f}),
                               qualityDescription(kDefaultRenderQuality), 22, kCaption);
    return *controller;
}

SoundController& addSoundSwitch(GameObject& canvas, GameObject* music) {
    GameObject& corner = ui::group(canvas, "SoundSwitch", at(Anchor::TopRight, {-20.f, -20.f}, {200.f, 70.f}));
    auto* controller = corner.addComponentWith<SoundController>([&](SoundController& c) { c.Musicgameobject = music; });
    switchButtons(corner, *controller, ui::fill(), false);
    return *controller;
}

}  // namespace bl::scenes
