#include "app/monkey.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/keys.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/input/vehicle_input_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/save_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace bl::app {
namespace {

// Measured in real time, so the frame rate does not raise the pace above five actions a second.
constexpr double kSecondsBetweenActions = 0.2;

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Quitting ends the monkey's run before it has seen anything, so the buttons that end the game
// are left out; the one that asks first, and the pop-up's way back, are fair game like every
// other button (leaving out every "quit" by name left it stuck in the pop-up for good).
bool endsTheGame(const Button& button) {
    return std::any_of(button.onClick.begin(), button.onClick.end(), [](const BoundAction& a) {
        return a.operation() == "Buttons.yes" || a.operation() == "Quelm_MainMenuHandler.ExitGame";
    });
}

}  // namespace

void Monkey::beginFrame(Engine& engine) {
    if (!engine.hasScene()) return;
    const double now = engine.time().realtimeSinceStartup;
    if (now < nextAction_) return;
    // Counts from now and not from the missed due time, so a long frame is not followed by a burst
    // of actions.
    nextAction_ = now + kSecondsBetweenActions;
    act(engine);
}

void Monkey::act(Engine& engine) {
    Scene& scene = engine.activeScene();
    ++actions_;
    const int roll = static_cast<int>(random_() % 10);
    if (roll < 4) {
        UiSystem* ui = scene.findSystem<UiSystem>();
        if (!ui) return;
        std::vector<const GameObject*> shown;
        for (const auto& o : scene.objects()) {
            const Button* b = o->getComponent<Button>();
            if (b && b->interactable() && o->activeInHierarchy() && !endsTheGame(*b)) shown.push_back(o.get());
        }
        if (shown.empty()) return;
        const GameObject& pick = *shown[random_() % shown.size()];
        ui->tap(ui->drawnCentre(pick, kReferenceResolution));
    } else if (roll < 6) {
        Input& input = engine.service<Input>();
        const Vec2 at{static_cast<float>(random_() % 1280), static_cast<float>(random_() % 720)};
        // A touch that lands on a button that ends the game would end the run like a tap.
        if (UiSystem* ui = scene.findSystem<UiSystem>())
            if (const Button* b = ui->buttonAt(at, kReferenceResolution); b && endsTheGame(*b)) return;
        input.touchDown(7, at);
        input.touchUp(7, at);
    } else if (VehicleInputSource* source = VehicleInputSource::current()) {
        std::uniform_real_distribution<float> unit(0.f, 1.f);
        VehicleInput& in = source->input();
        in.throttle = unit(random_);
        in.brake = unit(random_) < 0.2f ? unit(random_) : 0.f;
        in.steer = unit(random_) * 2.f - 1.f;
        in.nos = unit(random_) < 0.1f;
        in.handbrake = unit(random_) < 0.05f;
    }
}

void Monkey::endFrame(Engine& engine) {
    if (!engine.hasScene()) return;
    for (const auto& o : engine.activeScene().objects()) {
        const Rigidbody* body = o->getComponent<Rigidbody>();
        if (!body || o->destroyRequested()) continue;
        // Infinity counts as a finding as well as NaN.
        if (!finite(body->position()) || !finite(body->velocity()))
            report(o->name() + " in " + engine.activeSceneName() + " has a position or speed that is not a number");
    }
    if (const SaveStore* store = SaveStore::active(); store && store->getInt(keys::currency) < 0)
        report("Currency is below zero: " + std::to_string(store->getInt(keys::currency)));
}

void Monkey::report(const std::string& what) {
    ++findings_;
    // A finding repeats every frame until the scene changes; the first few say enough.
    if (findings_ <= 20) log::error("Monkey: " + what);
}

}  // namespace bl::app
