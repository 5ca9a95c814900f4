/*
 * Checks the text form of UUIDs in both directions. Generated ones must be version 4, in upper
 * case and all different. Parsing takes either case but demands the exact 36-character layout, and
 * printing always gives upper case, so text and value survive a round trip. Ordering is tested on
 * two values that differ only in their last byte.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "platform/core/Uuid.h"

using namespace quill;

TEST(Uuid, RandomIsVersion4InUpperCase) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string s = Uuid::random().string();
        ASSERT_EQ(s.size(), 36u);
        for (std::size_t j = 0; j < s.size(); ++j) {
            // The groups of 8, 4, 4, 4 and 12 digits put the dashes at these four places.
            if (j == 8 || j == 13 || j == 18 || j == 23) {
                EXPECT_EQ(s[j], '-') << s;
            } else {
                // The cast matters because isdigit is undefined for a negative char.
                EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(s[j])) || (s[j] >= 'A' && s[j] <= 'F')) << s;
            }
        }
        // The third group starts at index 14 with the version digit.
        EXPECT_EQ(s[14], '4') << s;
        // The fourth group starts at index 19, and its top two bits must be 10, which leaves 8, 9,
        // A or B.
        EXPECT_NE(std::string("89AB").find(s[19]), std::string::npos) << s;
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Uuid, ParseTable) {
    const std::string upper = "0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0FF";
    struct Case {
        const char* text;
        bool ok;
    };
    // Apart from the empty text and the two of wrong length, the refused texts are 36 characters
    // long, so checking the length alone would not catch them. The leading space and plus sign
    // matter because number parsers such as strtoul accept them.
    const Case cases[] = {
        {"0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0FF", true},   {"0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0ff", true},
        {"0f1E2d3C-4B5a-4978-8695-a4B3c2D1e0Ff", true},   {"", false},
        {"0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F", false},    // one digit short
        {"0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0FFF", false},  // one digit too many
        {"0F1E2D3C4B5A-4978-8695-A4B3C2D1E0FF0", false},   // missing dash
        {"0F1E2D3-C4B5A-4978-8695-A4B3C2D1E0FF", false},   // misplaced dash
        {"0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0FG", false},   // not hexadecimal
        {"{F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F}", false},  {" F1E2D3C-4B5A-4978-8695-A4B3C2D1E0FF", false},
        {"0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F\n", false}, {"+F1E2D3C-4B5A-4978-8695-A4B3C2D1E0FF", false},
        {"0F1E2D3C_4B5A_4978_8695_A4B3C2D1E0FF", false},
    };
    for (const auto& c : cases) {
        const auto parsed = Uuid::parse(c.text);
        ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(parsed->string(), upper);
        }
    }
    // The explicit length brings the NUL in as the 36th character, where a digit belongs.
    EXPECT_EQ(Uuid::parse(std::string_view("0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F\0", 36)), std::nullopt);
}

TEST(Uuid, StringRoundTripsAndOrders) {
    const Uuid a = Uuid::random();
    EXPECT_EQ(Uuid::parse(a.string()), a);
    const Uuid zero;
    EXPECT_EQ(zero.string(), "00000000-0000-0000-0000-000000000000");
    Uuid one;
    // The first 15 bytes are equal, so the comparison has to reach the last one.
    one.bytes[15] = 1;
    EXPECT_LT(zero, one);
    EXPECT_NE(zero, one);
}
