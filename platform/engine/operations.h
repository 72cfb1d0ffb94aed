#pragma once
// Named operations of components, "Class.operation", with at most one argument. Buttons are
// bound to them when a scene is authored, and scripts and tests call them by name, so a tap,
// a test and a script all do the same thing the same way.
//
// Register in the component's own source file, next to the operation:
//     BL_OPERATION(Quelm_MainMenuHandler, SelectCarhere);
//     BL_OPERATION_ARG(Quelm_MainMenuHandler, wait, int);

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;

enum class ArgKind { None, Int, Float, Text, Bool, Object };

using OperationArg = std::variant<std::monostate, int, float, std::string, bool, Ref<GameObject>>;

std::string_view argKindName(ArgKind kind);
ArgKind argKindOf(const OperationArg& arg);
/// The argument as a script or a listing writes it.
std::string describeArg(const OperationArg& arg);
/// Parses a script's text argument for an operation of the kind; nullopt when it does not fit.
/// Object arguments are looked up by the caller.
std::optional<OperationArg> parseArg(ArgKind kind, std::string_view text);

struct Operation {
    std::string className;
    std::string name;
    ArgKind argKind = ArgKind::None;
    std::function<void(Component&, const OperationArg&)> call;

    std::string fullName() const { return className + "." + name; }
};

class Operations {
public:
    static void add(Operation op);
    /// By "Class.operation".
    static const Operation* find(std::string_view fullName);
    static std::vector<const Operation*> all();

    /// Calls the operation on the component when the argument fits its kind; false otherwise
    /// (and the reason in the log).
    static bool invoke(const Operation& op, Component& target, const OperationArg& arg);
};

namespace detail {
template <class T>
constexpr ArgKind argKindFor() {
    if constexpr (std::is_same_v<T, int>)
        return ArgKind::Int;
    else if constexpr (std::is_same_v<T, float>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<T, std::string>)
        return ArgKind::Text;
    else if constexpr (std::is_same_v<T, bool>)
        return ArgKind::Bool;
    else
        return ArgKind::Object;
}

struct OperationRegistrar {
    explicit OperationRegistrar(Operation op) { Operations::add(std::move(op)); }
};

template <class C>
Operation noArgOperation(std::string_view name, void (C::*fn)()) {
    return {std::string(C::kClassName), std::string(name), ArgKind::None,
            [fn](Component& c, const OperationArg&) { (static_cast<C&>(c).*fn)(); }};
}
template <class C, class A, class P>
Operation argOperation(std::string_view name, void (C::*fn)(P)) {
    return {std::string(C::kClassName), std::string(name), argKindFor<A>(),
            [fn](Component& c, const OperationArg& arg) {
                if constexpr (std::is_same_v<A, Ref<GameObject>>) {
                    (static_cast<C&>(c).*fn)(std::get<Ref<GameObject>>(arg).get());
                } else {
                    (static_cast<C&>(c).*fn)(std::get<A>(arg));
                }
            }};
}
}  // namespace detail

#define BL_OP_CONCAT_(a, b) a##b
#define BL_OP_CONCAT(a, b) BL_OP_CONCAT_(a, b)
#define BL_OPERATION(Class, Op)                                 \
    static const ::bl::detail::OperationRegistrar BL_OP_CONCAT( \
        blOperation_##Class##_##Op, __LINE__)(::bl::detail::noArgOperation<Class>(#Op, &Class::Op))
/// ArgType is int, float, std::string, bool or bl::Ref<bl::GameObject> (the operation then
/// takes a GameObject*).
#define BL_OPERATION_ARG(Class, Op, ArgType)                    \
    static const ::bl::detail::OperationRegistrar BL_OP_CONCAT( \
        blOperation_##Class##_##Op, __LINE__)(::bl::detail::argOperation<Class, ArgType>(#Op, &Class::Op))

}  // namespace bl
