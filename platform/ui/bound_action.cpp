/*
 * Finds an operation by its stored name each time the action runs and calls it on a component of
 * the named class. invoke and invokeWith only choose the argument; both end in run, which looks up
 * the operation first and its target second, and logs the reason and returns false when either is
 * missing. Targets are held as references that can turn null, so two flags remember which kind of
 * target was given.
 */
#include "platform/ui/bound_action.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace bl {

BoundAction::BoundAction(std::string operation, OperationArg arg)
    : operation_(std::move(operation)), arg_(std::move(arg)) {}

BoundAction::BoundAction(std::string operation, Component& target, OperationArg arg)
    : operation_(std::move(operation)), arg_(std::move(arg)), target_(&target), hadTarget_(true) {}

BoundAction::BoundAction(std::string operation, GameObject& targetObject, OperationArg arg)
    : operation_(std::move(operation)), arg_(std::move(arg)), targetObject_(&targetObject), hadTargetObject_(true) {}

std::string_view BoundAction::className() const {
    // The result is a view into operation_, so it must not outlive this action. "Horn.start" gives
    // "Horn"; a name without a dot gives an empty class name.
    std::string_view op = operation_;
    auto dot = op.find('.');
    return dot == std::string_view::npos ? std::string_view() : op.substr(0, dot);
}

Component* BoundAction::resolveTarget(const Scene& scene) const {
    std::string_view cls = className();
    // The flag decides, not the reference: when the given component is gone the answer is null,
    // and the action never moves on to another component of the same class in the scene.
    if (hadTarget_) return target_.get();
    if (hadTargetObject_) {
        GameObject* o = targetObject_.get();
        if (!o) return nullptr;
        // Components already marked for destruction are passed over, so a live one of the same
        // class later in the list is still found.
        for (const auto& c : o->components())
            if (!c->destroyRequested() && c->className() == cls) return c.get();
        return nullptr;
    }
    return scene.findComponentByClassName(cls);
}

bool BoundAction::run(const Scene& scene, const OperationArg& arg) const {
    const Operation* op = Operations::find(operation_);
    if (!op) {
        log::error("No operation " + operation_ + " to run");
        return false;
    }
    Component* target = resolveTarget(scene);
    if (!target) {
        std::string where = hadTarget_         ? "its target is gone"
                            : hadTargetObject_ ? "its object has no such component"
                                               : "no active " + std::string(className()) + " in the scene";
        log::error("Cannot run " + operation_ + ": " + where);
        return false;
    }
    return Operations::invoke(*op, *target, arg);
}

bool BoundAction::invoke(const Scene& scene) const { return run(scene, arg_); }

bool BoundAction::invokeWith(const Scene& scene, float value) const {
    return passValue_ ? run(scene, OperationArg{value}) : run(scene, arg_);
}

std::string BoundAction::describe() const {
    std::string arg = passValue_ ? "value" : describeArg(arg_);
    std::string on;
    if (hadTargetObject_) {
        GameObject* o = targetObject_.get();
        on = " on " + (o ? o->name() : std::string("(gone)"));
    } else if (hadTarget_) {
        Component* c = target_.get();
        on = " on " + (c ? c->gameObject().name() : std::string("(gone)"));
    }
    return operation_ + "(" + arg + ")" + on;
}

}  // namespace bl
