/*
 * Checks how loosely typed JSON is read: a member's text comes back whatever its JSON type, and
 * what cannot be parsed becomes an absent value, not an error. JsonValue is tested first by
 * walking a document member by member. The same rules are then checked through readRecord, which
 * fills the strings of a Pair by member name. Absence carries through both, so a bad document ends
 * as a record of empty strings.
 */
#include "platform/json/json.h"

#include <gtest/gtest.h>

namespace bl {
namespace {

struct Pair {
    std::string left;
    std::string right;
    // Ties each JSON member name to the field it fills. The two outer braces open the array and
    // the storage inside it, the inner ones one entry each.
    static constexpr std::array<JsonTextField<Pair>, 2> jsonFields() {
        return {{{"left", &Pair::left}, {"right", &Pair::right}}};
    }
};

TEST(JsonTest, MembersReadAsTheirTextWhateverTheirType) {
    const JsonValue root = JsonValue::parse(
        R"({"s":"Berlin","n":21.8,"neg":-3.7,"i":5,"b":true,"z":null,"o":{"temp":280.5,"x":[1,2]},"a":[1,"two"],"e":""})");
    ASSERT_TRUE(root.isObject());
    // A null, an empty string and an absent member all read as "", so the text alone cannot tell
    // them apart.
    const std::pair<const char*, const char*> cases[] = {
        {"s", "Berlin"}, {"n", "21.8"}, {"neg", "-3.7"},       {"i", "5"},     {"b", "true"},
        {"z", ""},       {"e", ""},     {"a", R"([1,"two"])"}, {"absent", ""},
    };
    for (const auto& [name, text] : cases) EXPECT_EQ(root.member(name).text(), text) << name;
    EXPECT_EQ(root.member("o").member("temp").text(), "280.5");
    EXPECT_EQ(root.member("o").text(), R"({"temp":280.5,"x":[1,2]})");
    EXPECT_EQ(root.member("n").number(), 21.8);
    EXPECT_EQ(root.member("s").number(), std::nullopt);
    // Members of what is not an object are absent, however deep the path goes.
    EXPECT_FALSE(root.member("s").member("x").exists());
    EXPECT_FALSE(root.member("absent").member("x").member("y").exists());
    EXPECT_FALSE(JsonValue().member("x").exists());
}

TEST(JsonTest, TextThatIsNotJsonReadsAsAbsent) {
    // The brackets balance, so only the depth of 200 can make this text fail; 60 levels are
    // accepted below.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    // Two entries are not valid UTF-8: 0xff never occurs in it, and 0xc3 needs a continuation
    // byte, which 0x28 is not.
    const std::string texts[] = {"",
                                 "<html><body>Bad Gateway</body></html>",
                                 "{",
                                 R"({"left":"a",})",
                                 R"({"left":"a"} trailing)",
                                 "\xff\xfe",
                                 "{\"left\":\"\xc3\x28\"}",
                                 deep};
    for (const std::string& text : texts) {
        EXPECT_FALSE(JsonValue::parse(text).exists()) << text;
        const Pair p = readRecord<Pair>(text);
        EXPECT_TRUE(p.left.empty() && p.right.empty()) << text;
    }
    // Nesting within reason is fine, brackets inside strings do not count.
    EXPECT_TRUE(JsonValue::parse(std::string(60, '[') + std::string(60, ']')).exists());
    const std::string brackets(72, '[');
    EXPECT_EQ(JsonValue::parse(R"({"left":")" + brackets + R"("})").member("left").text(), brackets);
}

TEST(JsonTest, ARecordIsFilledByMemberName) {
    // The order of the members does not matter, an unknown one is skipped, and the number 12 lands
    // in a string field as its text.
    const Pair full = readRecord<Pair>(R"({"right":12,"left":"l","other":"ignored"})");
    EXPECT_EQ(full.left, "l");
    EXPECT_EQ(full.right, "12");
    const Pair half = readRecord<Pair>(R"({"left":{"nested":true}})");
    EXPECT_EQ(half.left, R"({"nested":true})");
    EXPECT_EQ(half.right, "");
    // A document that is JSON but not an object fills nothing.
    for (const char* text : {R"(["left","right"])", "42", R"("left")", "null"}) {
        const Pair p = readRecord<Pair>(text);
        EXPECT_TRUE(p.left.empty() && p.right.empty()) << text;
    }
}

}  // namespace
}  // namespace bl
