#pragma once
// Reading JSON replies. Nothing here throws: a text that is not JSON reads as an absent value,
// so a broken reply becomes empty fields, never an exception across a frame. nlohmann's full
// header stays in json.cpp.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace bl {

/// A value inside a parsed document, or an absent one. Copies share the document.
class JsonValue {
public:
    JsonValue() = default;

    /// The document's root; absent when text is not JSON (or is nested deeper than is sane).
    static JsonValue parse(std::string_view text);

    bool exists() const { return node_ != nullptr; }
    bool isObject() const;
    bool isString() const;
    bool isNumber() const;

    /// The member of an object by name; absent when this is not an object or has no such member.
    JsonValue member(std::string_view name) const;
    /// A string's own text; any other value as its JSON text (21.8, true, {"a":1}); empty when
    /// absent or null.
    std::string text() const;
    /// A number's value; nothing for any other value.
    std::optional<double> number() const;

private:
    JsonValue(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* node)
        : root_(std::move(root)), node_(node) {}

    std::shared_ptr<const nlohmann::json> root_;
    const nlohmann::json* node_ = nullptr;
};

/// One text field of a plain record, filled from the JSON member of the same name.
template <class Record>
struct JsonTextField {
    std::string_view name;
    std::string Record::*field;
};

/// Fills each named field with the text of the top-level member of its name (see
/// JsonValue::text); a field whose member is absent, or every field when the text is not a
/// JSON object, is left empty.
void fillTextFields(std::string_view jsonText, std::span<const std::string_view> names,
                    std::span<std::string* const> fields);

/// A record whose fields are all text: Record::jsonFields() lists them.
template <class Record>
Record readRecord(std::string_view jsonText) {
    Record record{};
    constexpr auto list = Record::jsonFields();
    std::array<std::string_view, list.size()> names{};
    std::array<std::string*, list.size()> fields{};
    for (std::size_t i = 0; i < list.size(); ++i) {
        names[i] = list[i].name;
        fields[i] = &(record.*(list[i].field));
    }
    fillTextFields(jsonText, names, fields);
    return record;
}

}  // namespace bl
