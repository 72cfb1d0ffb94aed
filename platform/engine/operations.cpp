/*
 * Keeps a table of named component operations and calls them after checking the target and the
 * argument. Registrars fill it through add() under "Class.operation" keys; find() and all() hand
 * out pointers into it, and invoke() runs an operation on a component. parseArg() and
 * describeArg() convert arguments from and to text, while argKindOf() supplies the kind that
 * invoke() compares.
 */
#include "platform/engine/operations.h"

#include <charconv>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "platform/engine/float_chars.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace bl {
namespace {
// A local static exists from the first call on, which matters because registrars in several source
// files run before main in no fixed order. Map nodes do not move, so pointers from find() survive
// later additions, and std::less<> permits lookup by string_view without building a string.
std::map<std::string, Operation, std::less<>>& registry() {
    static std::map<std::string, Operation, std::less<>> r;
    return r;
}
}  // namespace

std::string_view argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "none";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::Text: return "text";
        case ArgKind::Bool: return "bool";
        case ArgKind::Object: return "object";
    }
    return "none";
}

// The numbers are positions in the OperationArg variant, so reordering its alternatives means
// changing this switch and the one in describeArg().
ArgKind argKindOf(const OperationArg& arg) {
    switch (arg.index()) {
        case 1: return ArgKind::Int;
        case 2: return ArgKind::Float;
        case 3: return ArgKind::Text;
        case 4: return ArgKind::Bool;
        case 5: return ArgKind::Object;
        default: return ArgKind::None;
    }
}

std::string describeArg(const OperationArg& arg) {
    switch (arg.index()) {
        case 1: return std::to_string(std::get<int>(arg));
        case 2: return fmt::format("{}", std::get<float>(arg));
        case 3: return "\"" + std::get<std::string>(arg) + "\"";
        case 4: return std::get<bool>(arg) ? "true" : "false";
        case 5: {
            const auto& ref = std::get<Ref<GameObject>>(arg);
            return ref ? ref->name() : std::string("(none)");
        }
        default: return "";
    }
}

std::optional<OperationArg> parseArg(ArgKind kind, std::string_view text) {
    switch (kind) {
        case ArgKind::None:
            if (text.empty()) return OperationArg{};
            return std::nullopt;
        case ArgKind::Int: {
            int v = 0;
            auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            // The whole text must be consumed: "12x" parses as 12 but stops at the x and is
            // refused.
            if (ec != std::errc() || p != text.data() + text.size() || text.empty()) return std::nullopt;
            return OperationArg{v};
        }
        case ArgKind::Float: {
            float v = 0.f;
            auto [p, ec] = fromChars(text.data(), text.data() + text.size(), v);
            // from_chars also reads "inf" and "nan", which the finite check turns away.
            if (ec != std::errc() || p != text.data() + text.size() || text.empty() || !std::isfinite(v))
                return std::nullopt;
            return OperationArg{v};
        }
        case ArgKind::Text: return OperationArg{std::string(text)};
        case ArgKind::Bool:
            if (text == "true" || text == "1") return OperationArg{true};
            if (text == "false" || text == "0") return OperationArg{false};
            return std::nullopt;
        case ArgKind::Object: return std::nullopt;
    }
    return std::nullopt;
}

void Operations::add(Operation op) {
    // Taken before op is moved from. Adding a name again overwrites the entry in place, so
    // pointers already handed out then see the new operation.
    std::string key = op.fullName();
    registry()[key] = std::move(op);
}

const Operation* Operations::find(std::string_view fullName) {
    auto it = registry().find(fullName);
    return it == registry().end() ? nullptr : &it->second;
}

// The pointers come in order of full name, the map's own order.
std::vector<const Operation*> Operations::all() {
    std::vector<const Operation*> out;
    for (const auto& [name, op] : registry()) out.push_back(&op);
    return out;
}

bool Operations::invoke(const Operation& op, Component& target, const OperationArg& arg) {
    // The stored call downcasts with an unchecked static_cast, so the class must be settled here.
    // Names must be equal: an operation registered for a base class is refused if the component
    // reports a derived class's name.
    if (target.className() != op.className) {
        log::error("Operation " + op.fullName() + " called on a " + std::string(target.className()));
        return false;
    }
    // With the wrong alternative, std::get inside the stored call would throw.
    if (argKindOf(arg) != op.argKind) {
        log::error("Operation " + op.fullName() + " takes " + std::string(argKindName(op.argKind)) + ", given " +
                   std::string(argKindName(argKindOf(arg))));
        return false;
    }
    op.call(target, arg);
    return true;
}

}  // namespace bl
