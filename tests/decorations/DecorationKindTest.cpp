/*
 * Ties the decoration kinds to their order, stored names and display titles. The stored names must
 * survive a trip through the lookup, which accepts no other spelling.
 */
#include <gtest/gtest.h>

#include "decorations/DecorationKind.h"

using namespace quill;

TEST(DecorationKind, OrderRawValuesAndTitles) {
    struct Row {
        const char* raw;
        const char* title;
    };
    const Row rows[] = {
        {"tree", "Christmas Tree"},
        {"lights", "Christmas Lights"},
        {"candle", "Candle"},
        {"redBauble", "Red Bauble"},
        {"goldBauble", "Gold Bauble"},
        {"star", "Golden Star"},
        {"wreath", "Wreath"},
        {"stocking", "Stocking"},
        {"candyCane", "Candy Cane"},
        {"gift", "Gift"},
        {"bells", "Bells"},
        {"gingerbread", "Gingerbread"},
        {"holly", "Holly"},
        {"santaHat", "Santa Hat"},
        {"snowGlobe", "Snow Globe"},
        {"cocoa", "Cocoa"},
        {"boat", "Holiday Boat"},
    };
    // Stops the test on a mismatch, because the loop below indexes rows by the position in
    // allDecorationKinds.
    ASSERT_EQ(std::size(rows), allDecorationKinds.size());
    for (std::size_t i = 0; i < allDecorationKinds.size(); ++i) {
        const DecorationKind kind = allDecorationKinds[i];
        // The enumerator's number must equal its place in the list, so inserting a kind means
        // changing both, and this table, at the same position.
        EXPECT_EQ(static_cast<std::size_t>(kind), i);
        EXPECT_EQ(rawValue(kind), rows[i].raw);
        EXPECT_EQ(title(kind), rows[i].title);
        EXPECT_EQ(decorationKindFromRaw(rows[i].raw), kind);
    }
}

TEST(DecorationKind, OnlyTheExactStringValueNamesAKind) {
    EXPECT_EQ(decorationKindFromRaw("lights"), DecorationKind::lights);
    // Titles, other letter case and trailing spaces are all refused; nothing is trimmed or folded.
    for (const char* s : {"Christmas Lights", "Lights", "LIGHTS", "lights ", "", "sled"}) {
        EXPECT_FALSE(decorationKindFromRaw(s).has_value()) << s;
    }
}
