/*
 * Checks how raw property replies, given as type, format and bytes, turn into numbers, text, class
 * names and atom names. No X server is needed, since each reply is built by hand. A reply of the
 * wrong type or format gives an empty list or std::nullopt, while damaged text is repaired instead
 * of refused.
 */
#include <gtest/gtest.h>
#include <xcb/xproto.h>

#include <string>

#include "platform/x11/X11PropertyValue.h"

namespace quill {
namespace {

constexpr std::uint32_t utf8String = 300;  // an interned atom, as UTF8_STRING is

// Appends each value's four bytes in the host's own order, the order in which xcb hands over
// format 32 data.
std::string le32(std::initializer_list<std::uint32_t> values) {
    std::string out;
    for (auto v : values) out.append(reinterpret_cast<const char*>(&v), 4);
    return out;
}

TEST(X11PropertyValue, NumbersNeedFormat32AndWholeItems) {
    const std::string four = le32({1, 2, 3, 4});
    EXPECT_EQ(propertyCardinals({XCB_ATOM_CARDINAL, 32, four}), (std::vector<std::uint32_t>{1, 2, 3, 4}));
    // Seven bytes hold one whole item; the three left over are ignored.
    EXPECT_EQ(propertyCardinals({XCB_ATOM_CARDINAL, 32, four.substr(0, 7)}), (std::vector<std::uint32_t>{1}));
    EXPECT_TRUE(propertyCardinals({XCB_ATOM_CARDINAL, 8, four}).empty());
    EXPECT_TRUE(propertyCardinals({XCB_NONE, 32, four}).empty());
    EXPECT_EQ(propertyCardinal({XCB_ATOM_CARDINAL, 32, four.substr(0, 3)}), std::nullopt);

    EXPECT_EQ(propertyFrameExtents({XCB_ATOM_CARDINAL, 32, four}), (FrameExtents{1, 2, 3, 4}));
    EXPECT_EQ(propertyFrameExtents({XCB_ATOM_CARDINAL, 32, le32({1, 2, 3})}), std::nullopt);
    // One extent of 40000 voids the whole set; it is not clamped.
    EXPECT_EQ(propertyFrameExtents({XCB_ATOM_CARDINAL, 32, le32({1, 2, 40000, 4})}), std::nullopt);
}

TEST(X11PropertyValue, NamesBecomeValidUtf8) {
    struct Case {
        std::uint32_t type;
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {XCB_ATOM_STRING, std::string("caf\xE9\0\0", 6), "caf\xC3\xA9"},  // Latin-1, NULs dropped
        {utf8String, "caf\xC3\xA9", "caf\xC3\xA9"},
        {utf8String, "a\xC3", "a\xEF\xBF\xBD"},                                // cut sequence
        {utf8String, "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
        {utf8String, "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
        {utf8String, "\xF0\x9F\x8E\x84", "\xF0\x9F\x8E\x84"},
    };
    for (const auto& c : cases) {
        // Each byte that fits no valid sequence becomes its own U+FFFD, so the overlong pair gives
        // two and the three surrogate bytes give three.
        EXPECT_EQ(propertyText({c.type, 8, c.bytes}), c.text) << c.bytes;
    }
    EXPECT_EQ(propertyText({utf8String, 32, "abcd"}), std::nullopt);
}

TEST(X11PropertyValue, WmClassSplitsAtTheFirstNul) {
    const auto both = propertyWmClass({XCB_ATOM_STRING, 8, std::string("xterm\0XTerm\0", 12)});
    ASSERT_TRUE(both);
    EXPECT_EQ(both->instance, "xterm");
    EXPECT_EQ(both->className, "XTerm");

    // The class name ends at the second NUL, so "junk" is dropped, and the Latin-1 byte C9 becomes
    // C3 89. The explicit length 9 keeps the embedded NULs in the string.
    const auto unterminated = propertyWmClass({XCB_ATOM_STRING, 8, std::string("x\0\xC9t\0junk", 9)});
    ASSERT_TRUE(unterminated);
    EXPECT_EQ(unterminated->className, "\xC3\x89t");

    const auto instanceOnly = propertyWmClass({XCB_ATOM_STRING, 8, "solo"});
    ASSERT_TRUE(instanceOnly);
    EXPECT_EQ(instanceOnly->className, std::nullopt);
    EXPECT_EQ(propertyWmClass({XCB_ATOM_STRING, 32, "solo"}), std::nullopt);
}

TEST(X11PropertyValue, AtomListsKeepKnownNamesInOrder) {
    const std::unordered_map<std::uint32_t, std::string> known = {{7, "DOCK"}, {9, "NORMAL"}};
    // Atom 8 has no known name and is skipped; the order 9, 7 comes from the property, as the map
    // has none.
    EXPECT_EQ(propertyAtomNames({XCB_ATOM_ATOM, 32, le32({9, 8, 7})}, known),
              (std::vector<std::string>{"NORMAL", "DOCK"}));
    EXPECT_TRUE(propertyAtomNames({XCB_ATOM_CARDINAL, 32, le32({9})}, known).empty());
}

}  // namespace
}  // namespace quill
