#include "platform/json/json.h"

#include <nlohmann/json.hpp>

namespace bl {
namespace {

// The parser copes with any depth, but printing a member back as text recurses; a reply
// nested deeper than this is not one the game asked for.
constexpr int kMaxDepth = 64;

bool nestedTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace

JsonValue JsonValue::parse(std::string_view text) {
    if (nestedTooDeep(text)) return {};
    auto root = std::make_shared<nlohmann::json>(
        nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false));
    if (root->is_discarded()) return {};
    const nlohmann::json* node = root.get();
    return JsonValue(std::move(root), node);
}

bool JsonValue::isObject() const { return node_ && node_->is_object(); }
bool JsonValue::isString() const { return node_ && node_->is_string(); }
bool JsonValue::isNumber() const { return node_ && node_->is_number(); }

JsonValue JsonValue::member(std::string_view name) const {
    if (!isObject()) return {};
    const auto it = node_->find(name);
    if (it == node_->end()) return {};
    return JsonValue(root_, &*it);
}

std::string JsonValue::text() const {
    if (!node_ || node_->is_null()) return {};
    if (node_->is_string()) return node_->get_ref<const std::string&>();
    // The parser only accepts valid UTF-8, so replacing never happens; it keeps dump from
    // throwing whatever the value holds.
    return node_->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<double> JsonValue::number() const {
    if (!isNumber()) return std::nullopt;
    return node_->get<double>();
}

void fillTextFields(std::string_view jsonText, std::span<const std::string_view> names,
                    std::span<std::string* const> fields) {
    const JsonValue root = JsonValue::parse(jsonText);
    for (std::size_t i = 0; i < names.size() && i < fields.size(); ++i) *fields[i] = root.member(names[i]).text();
}

}  // namespace bl
