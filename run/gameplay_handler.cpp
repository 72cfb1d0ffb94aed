#include "run/gameplay_handler.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/keys.h"
#include "core/scene_table.h"
#include "core/vehicle_choice.h"
#include "paint/paint_slots.h"
#include "platform/ads/ad_service.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/operations.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/engine/singleton.h"
#include "platform/engine/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/save_store.h"
#include "platform/traffic/run_settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicles.h"
#include "run/options_handler.h"
#include "run/player_handler.h"

namespace bl {

BL_OPERATION(Quelm_GamePlayHandler, PausedMenu);
BL_OPERATION(Quelm_GamePlayHandler, RestartGame);
BL_OPERATION(Quelm_GamePlayHandler, MainMenuGame);

namespace {

std::int32_t stored(std::string_view key) {
    const SaveStore* store = SaveStore::active();
    return store ? store->getInt(key) : 0;
}

/// The sound switch; a store without it (a first launch) counts as on.
bool soundSwitchedOn() {
    const SaveStore* store = SaveStore::active();
    return !store || store->getInt(keys::musicOnOff, 1) != 0;
}

void setText(const Ref<GameObject>& holder, const char* text) {
    if (GameObject* o = holder.get())
        if (Text* t = o->getComponent<Text>(); t && t->text != text) t->text = text;
}

}  // namespace

Quelm_GamePlayHandler* Quelm_GamePlayHandler::Instance() { return Singleton<Quelm_GamePlayHandler>::instance(); }

GamePlayReadout Quelm_GamePlayHandler::readout() const {
    GamePlayReadout r;
    r.gameStarted = gameStarted;
    r.mode = static_cast<RunMode>(mode);
    r.dayOrNight = static_cast<RunLighting>(dayOrNight);
    r.distanceBonus = distanceBonusPaid_;
    r.previousBest = previousBest_;
    r.keepsBest = keepsBest_;
    return r;
}

void Quelm_GamePlayHandler::awake() {
    engine().setTimeScale(1.f);
    if (stored(keys::musicOnOff) == 1)
        if (GameObject* bg = backgroundsound.get()) bg->setActive(true);
    if (AudioListener* listener = AudioListener::current()) {
        listener->setVolume(0.f);
        listener->setPaused(false);
    }

    const auto& music = RunSettings::instance().gameplayMusic;
    if (!music.empty()) {
        const int pick = Random::range(0, static_cast<int>(music.size()));
        AudioSource* source = Vehicles::createAudioSource(gameObject(), "GamePlay Soundtrack", 0.f, 0.f, kMusicVolume,
                                                          music[static_cast<std::size_t>(pick)], true, true, false);
        source->ignoreListenerPause = true;
        source->ignoreListenerVolume = true;
        gameplaySoundtrack = Ref<AudioSource>(source);
    }

    // Only a vehicle the player owns is driven: an old save or a hand-edited store may point
    // at one outside the catalogue or never bought.
    const PlayerCarCatalog& catalog = PlayerCarCatalog::instance();
    selectedCarIndex = chosenVehicle(SaveStore::active(), static_cast<int>(catalog.cars.size()), [&](int i) {
        const PlayerCarEntry* entry = catalog.at(i);
        return entry &&
               vehicleOwned(SaveStore::active(), entry->templateName + "(Clone)", entry->price, entry->unlocked);
    });
    selectedModeIndex = stored(keys::selectedModeIndex);
    totalPlayedCount = stored(keys::totalPlayedCount);
    if (selectedModeIndex >= 0 && selectedModeIndex <= 3) mode = static_cast<Mode>(selectedModeIndex);
    // The best as it stands before this run, so the results can tell a new one whichever of
    // them comes first at the end.
    if (const auto key = keys::bestScore(static_cast<int>(mode))) {
        keepsBest_ = true;
        previousBest_ = stored(*key);
    }
}

void Quelm_GamePlayHandler::onEnable() {
    sceneLoaded_ = engine().sceneLoaded.subscribe(*this, [](Scene& s) {
        s.engine().setTimeScale(1.f);
        if (AudioListener* listener = AudioListener::current()) listener->setPaused(false);
    });
    spawned_ = PlayerRunView::OnPlayerSpawned.subscribe(*this, [this](PlayerRunView& spawnedPlayer) {
        gameStarted = false;
        if (auto* vc = spawnedPlayer.gameObject().getComponentInParent<VehicleController>())
            Vehicles::setPlayerControl(*vc, false);
        startRoutine(WaitForGameStart());
    });
    nearMiss_ = PlayerRunView::OnNearMiss.subscribe(*this, [](PlayerRunView&, int, int) {});
    died_ = PlayerRunView::OnPlayerDied.subscribe(*this, [this](PlayerRunView&) {
        runOver_ = true;
        if (AudioSource* crashSound = aud.get()) crashSound->play();
        startRoutine(OnGameOver(kGameOverDelaySeconds));
    });
}

void Quelm_GamePlayHandler::onDisable() {
    engine().sceneLoaded.unsubscribe(sceneLoaded_);
    PlayerRunView::OnPlayerSpawned.unsubscribe(spawned_);
    PlayerRunView::OnNearMiss.unsubscribe(nearMiss_);
    PlayerRunView::OnPlayerDied.unsubscribe(died_);
}

void Quelm_GamePlayHandler::start() {
    if (Canvas* canvas = gameplayCanvas.get()) canvas->setEnabled(true);
    // Room for the longest milestone texts now, so a milestone's frame does not allocate.
    for (const Ref<GameObject>* holder : {&Distancetext, &Distancetext1})
        if (GameObject* o = holder->get())
            if (Text* t = o->getComponent<Text>()) t->text.reserve(64);
    // A fresh save gets its currency key now: the first milestone paid would otherwise add a
    // key to the store in the middle of the run (a hit is an event of its own and may).
    if (SaveStore* store = SaveStore::active())
        if (!store->hasKey(keys::currency)) store->setInt(keys::currency, 0);
    // Hit money a run left behind without reaching its menu (the game closed mid-run or on the
    // results) is the garage's: this run's first hit would write over it.
    creditRunHitMoney();
    SpawnCarhere();
    startRoutine(WaitForGameStart());
    paintPlayer();
    ads::hideBannersExceptTopLeft();
    ads::showBannerTopLeft();
}

void Quelm_GamePlayHandler::SpawnCarhere() {
    const PlayerCarCatalog& catalog = PlayerCarCatalog::instance();
    std::string templateName;
    if (mode == Mode::Bomb) {
        templateName = catalog.bombedVehicleForBombMode;
    } else {
        const PlayerCarEntry* entry = catalog.at(selectedCarIndex);
        if (!entry) entry = catalog.at(0);
        if (!entry) {
            log::error("The vehicle catalogue is empty; no vehicle to spawn");
            return;
        }
        templateName = entry->templateName;
    }
    const Transform& at = spawnLocation ? *spawnLocation.get() : transform();
    const Vec3 position = at.position();
    VehicleController* vehicle = Vehicles::spawn(scene(), templateName, position, at.rotation(), true, false, true);
    if (!vehicle) return;
    player = Ref<GameObject>(&vehicle->gameObject());
    // Rolling at the start, so the first live frame is already on the move.
    const Vec3 rolling{0.f, 0.f, minimumSpeed / 1.75f};
    if (Rigidbody* body = vehicle->rigidbody()) {
        body->setPosition(position);
        body->setRotation(identityRotation());
        body->setVelocity(rolling);
    } else {
        vehicle->transform().setPositionAndRotation(position, identityRotation());
    }
    if (dayOrNight == DayOrNight::Night) vehicle->lowBeamHeadlightsOn = true;
}

Routine Quelm_GamePlayHandler::WaitForGameStart() {
    co_await waitSeconds(kStartDelaySeconds);
    if (GameObject* p = player.get())
        if (auto* vc = p->getComponent<VehicleController>()) Vehicles::setPlayerControl(*vc, true);
    gameStarted = true;
}

void Quelm_GamePlayHandler::paintPlayer() {
    int* fields[] = {&x, &y, &z, &a, &b, &c, &d, &bomb};
    const std::vector<MaterialRef>* lists[] = {&mat, &mat1, &mat2, &mat3, &mat4, &mat5, &mat6, &mat7bomb};
    paint::loadSchemes(fields);
    const std::vector<GameObject*> parts = scene().findGameObjectsWithTag("Hi");
    tag1 = Ref<GameObject>(scene().findWithTag("Player"));
    const std::string name = tag1 ? tag1->name() : std::string();
    // Scheme 0 is the vehicle's own body paint, in the colour bought for it in the garage, also
    // for the vehicles that share the last row's list.
    const MaterialRef chosen = paint::chosenPaint(lists, fields, paint::spawnedSlot(name), name);
    if (!chosen) return;
    paint::wear(parts, chosen);
    if (!parts.empty()) rend = Ref<Renderer>(parts.back()->getComponent<Renderer>());
}

void Quelm_GamePlayHandler::update() {
    // The fade-in brings the sound up only while the player has it switched on; with it off
    // the run stays silent, as every other scene does.
    if (AudioListener* listener = AudioListener::current(); listener && listener->volume() < 1.f && !paused &&
                                                            time().timeSinceLevelLoad > kFadeInAfterSeconds &&
                                                            soundSwitchedOn())
        listener->setVolume(std::min(1.f, listener->volume() + time().deltaTime));

    Quelm_PlayerHandler* p = Quelm_PlayerHandler::Instance();
    if (!p) return;
    crash = p->crashes;
    if (Text* t = tex.get()) {
        auto [end, ec] = std::to_chars(crashDigits_, crashDigits_ + sizeof(crashDigits_) - 1, crash);
        *end = '\0';
        if (ec == std::errc() && t->text != crashDigits_) t->text = crashDigits_;
    }
    payMilestones(p->distance);
}

void Quelm_GamePlayHandler::payMilestones(float kilometres) {
    for (std::size_t i = 0; i < kMilestones.size(); ++i) {
        const Milestone& m = kMilestones[i];
        if (kilometres < m.from || kilometres > m.to) continue;
        setText(Distancetext, m.bonusText);
        setText(Distancetext1, m.caption);
        // Paid once per run: the vehicle spends many frames inside the 50-metre window, and
        // the text promises the bonus once. The text shows for its three seconds from the
        // frame it appears, however long the vehicle takes through the window.
        if (!paidMilestones_[i]) {
            paidMilestones_[i] = true;
            distanceBonusPaid_ = saturatingAdd(distanceBonusPaid_, m.bonus);
            if (SaveStore* store = SaveStore::active()) {
                const long long sum = static_cast<long long>(store->getInt(keys::currency)) + m.bonus;
                store->setInt(keys::currency, static_cast<std::int32_t>(
                                                  std::min<long long>(sum, std::numeric_limits<std::int32_t>::max())));
            }
            stopRoutine(distantText_);
            distantText_ = startRoutine(DistantText());
        }
        return;
    }
    log::info("No worries");
}

Routine Quelm_GamePlayHandler::DistantText() {
    if (GameObject* t = Distancetext.get()) t->setActive(true);
    co_await waitSeconds(kDistantTextSeconds);
    if (GameObject* t = Distancetext.get()) t->setActive(false);
}

Routine Quelm_GamePlayHandler::OnGameOver(double delayTime) {
    if (Canvas* canvas = gameplayCanvas.get()) canvas->setEnabled(false);
    co_await waitRealSeconds(delayTime);
    OnPaused.invoke();

    const Quelm_PlayerHandler* p = Quelm_PlayerHandler::Instance();
    SaveStore* store = SaveStore::active();
    if (store) {
        if (const auto key = keys::bestScore(static_cast<int>(mode)); key && p) {
            // The fractional part is dropped, as the garage shows it.
            const double score = std::clamp(std::trunc(static_cast<double>(p->score)), 0.0,
                                            static_cast<double>(std::numeric_limits<std::int32_t>::max()));
            const auto whole = static_cast<std::int32_t>(score);
            if (whole > store->getInt(*key)) store->setInt(*key, whole);
        }
    }
    totalPlayedCount = saturatingAdd(totalPlayedCount, 1);
    if (store) store->setInt(keys::totalPlayedCount, totalPlayedCount);
    ads::showInterstitial();
}

void Quelm_GamePlayHandler::PausedMenu() {
    if (runOver_) {
        log::info("The run is over: pause and resume no longer apply");
        return;
    }
    paused = !paused;
    if (!paused) {
        OnResumed.invoke();
        ads::hideLargeBannerBottomLeft();
    } else {
        OnPaused.invoke();
        ads::showInterstitial();
        ads::showLargeBannerBottomLeft();
    }
}

void Quelm_GamePlayHandler::RestartGame() {
    engine().loadScene(engine().activeSceneIndex());
    ads::hideLargeBannerBottomLeft();
}

void Quelm_GamePlayHandler::MainMenuGame() {
    engine().loadScene(scene_table::kMainMenu);
    ads::hideLargeBannerBottomLeft();
}

}  // namespace bl
