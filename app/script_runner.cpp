/*
 * Carries out a parsed script against the running engine, one frame at a time. Each frame
 * beginFrame takes the actions that have come due, in order, and run turns each into an operation
 * call, a UI press or tap, a vehicle input, a touch or a quit. Each attempt leaves one outcome,
 * and an action that finds nothing is logged and not tried again.
 */
#include "app/script_runner.h"

#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/input/input.h"
#include "platform/input/vehicle_input_source.h"
#include "platform/ui/ui_system.h"

namespace bl::app {

void ScriptRunner::beginFrame(Engine& engine) {
    // Run time, frame by frame, so a paused game still reaches its later actions.
    const double now = engine.time().realtimeSinceStartup;
    // Several actions can run in one frame: with times 0.5, 0.5 and 1, a frame at 0.6 runs the
    // first two. The small slack lets an action run on time when rounding leaves now just below
    // it.
    while (next_ < actions_.size() && actions_[next_].time <= now + 1e-9) {
        ActionOutcome outcome = run(engine, actions_[next_]);
        // This points into actions_, which must not grow or shrink once outcomes exist, or the
        // stored pointers would dangle.
        outcome.action = &actions_[next_];
        outcome.ranAt = now;
        if (!outcome.found) log::warning("Script line " + std::to_string(actions_[next_].line) + ": " + outcome.note);
        outcomes_.push_back(std::move(outcome));
        ++next_;
    }
}

// found starts out false, so each early return only has to fill in the note.
ActionOutcome ScriptRunner::run(Engine& engine, const ScriptAction& a) {
    ActionOutcome out;
    if (!engine.hasScene()) {
        out.note = "no scene is running";
        return out;
    }
    Scene& scene = engine.activeScene();
    switch (a.verb) {
        case ScriptVerb::Call: {
            const Operation* op = Operations::find(a.target);
            if (!op) {
                out.note = "no operation " + log::printable(a.target, 80);
                return out;
            }
            Component* target = scene.findComponentByClassName(op->className);
            if (!target) {
                out.note = "no active " + op->className + " in scene " + scene.name();
                return out;
            }
            std::optional<OperationArg> arg;
            // An object argument is looked up by name in the active scene; the other kinds are
            // parsed from the text. Either way, an arg left empty means failure and is reported
            // below.
            if (op->argKind == ArgKind::Object) {
                if (GameObject* o = scene.find(a.argument)) arg = OperationArg{o->ref()};
            } else {
                arg = parseArg(op->argKind, a.argument);
            }
            if (!arg) {
                out.note = log::printable(a.target, 80) + " takes " + std::string(argKindName(op->argKind)) +
                           ", not '" + log::printable(a.argument, 80) + "'";
                return out;
            }
            out.found = Operations::invoke(*op, *target, *arg);
            if (!out.found) out.note = "the call was refused (see the log)";
            return out;
        }
        case ScriptVerb::Press: {
            UiSystem* ui = scene.findSystem<UiSystem>();
            out.found = ui && ui->press(a.target);
            if (!out.found)
                out.note =
                    "no active, interactable button " + log::printable(a.target, 80) + " in scene " + scene.name();
            return out;
        }
        case ScriptVerb::Tap: {
            UiSystem* ui = scene.findSystem<UiSystem>();
            // This text stands when there is no UiSystem, because the && then skips tapButton and
            // nothing overwrites it.
            std::string why = "the scene has no screens";
            out.found = ui && ui->tapButton(a.target, &why);
            if (!out.found)
                out.note = "tap " + log::printable(a.target, 80) + " in scene " + scene.name() + ": " +
                           log::printable(why, 200);
            return out;
        }
        case ScriptVerb::Input: {
            VehicleInput& in = VehicleInputSource::current()->input();
            // One action sets one channel and leaves the others as they are, so steering does not
            // release a throttle set earlier.
            if (a.channel == "throttle") in.throttle = a.value;
            if (a.channel == "brake") in.brake = a.value;
            if (a.channel == "steer") in.steer = a.value;
            // nos is a switch, not an amount: 0.5 is off, 0.6 is on.
            if (a.channel == "nos") in.nos = a.value > 0.5f;
            out.found = true;
            return out;
        }
        case ScriptVerb::Touch: {
            Input& input = engine.service<Input>();
            Vec2 at{a.x, a.y};
            // parseScript admits only these three phases, so exactly one branch applies to a
            // parsed action.
            if (a.channel == "down") input.touchDown(a.finger, at);
            if (a.channel == "move") input.touchMove(a.finger, at);
            if (a.channel == "up") input.touchUp(a.finger, at);
            out.found = true;
            return out;
        }
        case ScriptVerb::Quit:
            engine.quit();
            out.found = true;
            return out;
    }
    return out;
}

}  // namespace bl::app
