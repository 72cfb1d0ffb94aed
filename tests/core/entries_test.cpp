/*
 * Checks how booleans, float arrays and colours are stored in a SaveStore and read back, and then
 * the base64 coder beneath them. A colour is kept as one type byte and four little-endian floats,
 * base64-encoded into a string entry. Tests either write through the set functions and inspect the
 * raw entry, or plant a raw entry and read it through the get functions. The log capture tells a
 * quiet fallback from reported corruption.
 */
#include "core/entries.h"

#include <bit>

#include <gtest/gtest.h>

#include "core/base64.h"
#include "platform/engine/log.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

class EntryTest : public ::testing::Test {
protected:
    // Name lookup before :: skips variables, so this reaches the namespace function although the
    // fixture has a member called log.
    EntryTest() { log::setEcho(false); }
    ~EntryTest() override { log::setEcho(true); }

    // Must stay above store, whose initializer uses it; members are destroyed in reverse, so the
    // store goes before its folder.
    testing::TempDir dir;
    std::unique_ptr<SaveStore> store = SaveStore::open(dir / "save.db");
    LogCapture log;
};

std::string blockText(std::vector<std::uint8_t> bytes) { return base64::encode(bytes); }

TEST_F(EntryTest, BooleanIsTheIntegerOneAndOnlyOneReadsTrue) {
    EXPECT_TRUE(setBoolEntry(*store, "PlayerCar1(Clone)SirenAttached", true));
    EXPECT_EQ(store->getInt("PlayerCar1(Clone)SirenAttached"), 1);  // the vehicle package reads it so
    EXPECT_TRUE(getBoolEntry(*store, "PlayerCar1(Clone)SirenAttached"));

    setBoolEntry(*store, "off", false);
    // The fallback 9 would show here if false had not been written at all.
    EXPECT_EQ(store->getInt("off", 9), 0);
    EXPECT_FALSE(getBoolEntry(*store, "off", true));

    store->setInt("two", 2);
    store->setInt("minus", -1);
    EXPECT_FALSE(getBoolEntry(*store, "two"));
    EXPECT_FALSE(getBoolEntry(*store, "minus", true));

    EXPECT_FALSE(getBoolEntry(*store, "absent"));
    EXPECT_TRUE(getBoolEntry(*store, "absent", true));
}

TEST_F(EntryTest, ColourIsTheBase64OfALittleEndianFloatBlockAndReadsBackExactly) {
    setColorEntry(*store, "PlayerCar1(Clone)BodyColor", {1, 0, 0, 1});
    // These are 17 bytes: a zero type byte, 00 00 80 3f for 1.0, eight zero bytes, and 1.0 again.
    // Six groups of three, the last one byte short, make 24 characters ending in a single =.
    EXPECT_EQ(store->getString("PlayerCar1(Clone)BodyColor"), "AAAAgD8AAAAAAAAAAAAAgD8=");
    EXPECT_EQ(getColorEntry(*store, "PlayerCar1(Clone)BodyColor"), (Color{1, 0, 0, 1}));

    const Color odd{0.1f, -0.0f, 3.4028235e38f, 1e-45f};
    setColorEntry(*store, "odd", odd);
    EXPECT_EQ(store->getString("odd").size(), 24u);
    const Color back = getColorEntry(*store, "odd", Color{9, 9, 9, 9});
    // -0.0f compares equal to 0.0f, so only the bit pattern proves that the sign survived.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back.g), std::bit_cast<std::uint32_t>(-0.0f));
    EXPECT_EQ(back, odd);
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(EntryTest, AnAbsentColourIsTheCallersDefaultOrNothing) {
    const Color runDefault{0.2f, 0.4f, 0.6f, 1.0f};
    EXPECT_EQ(getColorEntry(*store, "PlayerCar2(Clone)BodyColor", runDefault), runDefault);
    EXPECT_EQ(getColorEntry(*store, "PlayerCar2(Clone)BodyColor"), Color{});
    EXPECT_EQ(log.lines().size(), 0u);
}

struct BadColour {
    const char* name;
    std::string text;
    const char* error;  // null: reads as 0,0,0,0 without a line
};

void PrintTo(const BadColour& c, std::ostream* os) { *os << c.name; }

class ColourEntryDecodeTest : public EntryTest, public ::testing::WithParamInterface<BadColour> {};

TEST_P(ColourEntryDecodeTest, ReadsAsNothingAndLogsWhatIsWrong) {
    const BadColour& c = GetParam();
    store->setString("key", c.text);
    // The fallback is all ones, so getting zeros proves that it serves absent keys and not
    // unreadable ones.
    EXPECT_EQ(getColorEntry(*store, "key", Color{1, 1, 1, 1}), Color{});
    if (c.error) {
        EXPECT_TRUE(log.contains(c.error, LogLevel::Error)) << c.error;
        EXPECT_EQ(log.count(LogLevel::Error), 1u);
    } else {
        EXPECT_EQ(log.lines().size(), 0u);
    }
    EXPECT_EQ(store->getString("key"), c.text);  // left for the next write to replace
}

// 13 bytes hold the type byte and three floats, a valid array too short for a colour, hence no log
// line. 16 bytes leave 15 after the type byte, which is not a multiple of four.
const BadColour badColours[] = {
    {"ThreeFloats", blockText(std::vector<std::uint8_t>(13, 0)), nullptr},
    {"SixteenBytes", blockText(std::vector<std::uint8_t>(16, 0)), "Corrupt preference file for key"},
    {"IntegerArray", blockText([] {
         std::vector<std::uint8_t> b(17, 0);
         b[0] = 1;
         return b;
     }()),
     "key is not a Float array"},
    {"NotBase64", "This is *not* Base64!", "Corrupt preference file for key"},
    {"BadPadding", "AAAA=AAA", "Corrupt preference file for key"},
    {"Empty", "", "Corrupt preference file for key"},
};

INSTANTIATE_TEST_SUITE_P(Texts, ColourEntryDecodeTest, ::testing::ValuesIn(badColours),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(EntryTest, AColourKeyOfAnotherKindIsCorruptNotACrash) {
    store->setInt("PlayerCar1(Clone)BodyColor", 5);
    EXPECT_EQ(getColorEntry(*store, "PlayerCar1(Clone)BodyColor", Color{1, 1, 1, 1}), Color{});
    EXPECT_TRUE(log.contains("Corrupt preference file for PlayerCar1(Clone)BodyColor", LogLevel::Error));
}

TEST_F(EntryTest, ALongerFloatArrayGivesItsFirstFourFloats) {
    // 21 bytes are the type byte and five floats; bytes 1 to 4 become 00 00 80 3f.
    std::vector<std::uint8_t> block(21, 0);
    block[4] = 0x3f, block[3] = 0x80;  // first float 1.0
    store->setString("five", base64::encode(block));
    EXPECT_EQ(getFloatArrayEntry(*store, "five").size(), 5u);
    EXPECT_EQ(getColorEntry(*store, "five"), (Color{1, 0, 0, 0}));
}

TEST(Base64, MatchesTheStandardAlphabetAndPadding) {
    // Lengths 0 to 4 meet each padding case, and fb ff splits into 62, 63 and 60, which reaches
    // both + and /.
    const std::string cases[][2] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                                    {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xfb\xff", "+/8="}};
    for (const auto& [plain, encoded] : cases) {
        const std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(base64::encode(bytes), encoded);
        EXPECT_EQ(base64::decode(encoded), bytes) << encoded;
    }
    EXPECT_EQ(base64::decode("Zm9v\r\nYg=="), (std::vector<std::uint8_t>{'f', 'o', 'o', 'b'}));
    // In turn: a length not divisible by four, too few symbols for one byte, a character from the
    // URL alphabet, and data after the padding.
    for (const char* bad : {"Zg=", "Z===", "Zm9v-A==", "Zg==Zg=="}) EXPECT_FALSE(base64::decode(bad)) << bad;
}

}  // namespace
}  // namespace bl
