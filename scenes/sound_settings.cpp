#include "scenes/sound_settings.h"

#include <string>
#include <vector>

#include "audio/quality_switch.h"
#include "audio/scene_sound.h"
#include "audio/screens.h"
#include "audio/sound_switch.h"
#include "audio/tab_underline.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_authoring.h"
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

Button& colouredButton(GameObject& parent, std::string name, const ui::Layout& layout, std::string operation,
                       Component& target, std::string label, Rgba colour) {
    Button& b = ui::button(parent, std::move(name), layout, std::move(operation), target, {}, std::move(label));
    b.gameObject().getComponent<Image>()->color = colour;
    if (Text* t = b.gameObject().getComponentInChildren<Text>(true)) t->color = rgba(0.05f, 0.05f, 0.08f);
    return b;
}

/// A controls page holds two rows of two switches. One with more (a run's camera and road view
/// beside a phone browser's tilt) gets three narrower columns, in the order they were made, so
/// no switch lies over another.
void fitSwitches(GameObject& page) {
    std::vector<GameObject*> switches;
    for (GameObject* child : page.children())
        if (child->getComponent<Button>()) switches.push_back(child);
    if (switches.size() <= 4) return;
    constexpr int kColumns = 3;
    for (std::size_t i = 0; i < switches.size(); ++i) {
        const int row = static_cast<int>(i) / kColumns;
        const float x = static_cast<float>(static_cast<int>(i) % kColumns - 1) * 215.f;
        // Both rows as tall as each other, in the room the page's foot leaves under the caption.
        ui::place(*switches[i], at(Anchor::Top, {x, -124.f - 70.f * static_cast<float>(row)}, {200.f, 64.f}));
        if (Text* t = switches[i]->getComponentInChildren<Text>(true)) {
            t->bestFit = true;
            // A margin either side, so a long label shrinks clear of its button's edges.
            ui::place(t->gameObject(), ui::fill(8.f, 0.f, 8.f, 0.f));
        }
    }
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
    scene.createObject("SceneFeedback").addComponentWith<SceneFeedback>([](SceneFeedback& f) {
        f.tapClip = sounds::uiTap();
        f.beepClip = sounds::countdownBeep();
        f.goClip = sounds::countdownGo();
    });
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
            g.volume = volume;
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
    fitSwitches(controls);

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
    // Four lines fill the box: on the shortest phones, whose browser raises small captions,
    // they shrink instead of running into the choices above.
    level->caption->bestFit = true;
    return *controller;
}

SoundController& addSoundSwitch(GameObject& canvas, GameObject* music) {
    GameObject& corner = ui::group(canvas, "SoundSwitch", at(Anchor::TopRight, {-20.f, -20.f}, {200.f, 70.f}));
    auto* controller = corner.addComponentWith<SoundController>([&](SoundController& c) { c.Musicgameobject = music; });
    switchButtons(corner, *controller, ui::fill(), false);
    return *controller;
}

}  // namespace bl::scenes
