#pragma once
// What a widget does: a named operation of a component ("Class.operation"), with the argument
// given when the scene was authored. The operation is looked up by name, so a tap, a test and
// a script reach the same code.
//
// The target is, in order: the component given, the first component of the class on the
// object given, or the first active component of the class in the scene (found when the
// action runs, since authoring order does not matter).

#include <string>
#include <string_view>

#include "platform/engine/event.h"
#include "platform/engine/operations.h"
#include "platform/engine/ref.h"

namespace bl {

class Scene;

class BoundAction {
public:
    BoundAction() = default;
    /// operation is "Class.operation".
    BoundAction(std::string operation, OperationArg arg = {});
    BoundAction(std::string operation, Component& target, OperationArg arg = {});
    BoundAction(std::string operation, GameObject& targetObject, OperationArg arg = {});

    const std::string& operation() const { return operation_; }
    std::string_view className() const;
    const OperationArg& arg() const { return arg_; }
    /// The operation takes the widget's own value (a slider's) instead of an authored one.
    bool passesValue() const { return passValue_; }
    void setPassesValue(bool pass) { passValue_ = pass; }

    /// The component the action would run on now, or null.
    Component* resolveTarget(const Scene& scene) const;
    /// Runs the operation; false (with the reason in the log) when the operation or its target
    /// cannot be found or the argument does not fit.
    bool invoke(const Scene& scene) const;
    /// Runs it with value as the argument when passesValue is set.
    bool invokeWith(const Scene& scene, float value) const;
    /// "Class.operation(arg)" as the button listing shows it.
    std::string describe() const;

private:
    bool run(const Scene& scene, const OperationArg& arg) const;

    std::string operation_;
    OperationArg arg_;
    Ref<Component> target_;
    Ref<GameObject> targetObject_;
    bool hadTarget_ = false;
    bool hadTargetObject_ = false;
    bool passValue_ = false;
};

}  // namespace bl
