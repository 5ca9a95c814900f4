/*
 * Checks two readings of a UTF-8 byte string: how many characters a reader would see, and whether
 * the bytes are valid UTF-8 at all. Counting has to work without validation, since ill-formed
 * bytes still produce a count, while the validity check gives a plain yes or no. Both take
 * embedded NULs as ordinary content, so length comes from the string and not from a terminator.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Graphemes.h"

using namespace quill;

TEST(Graphemes, CountsUserPerceivedCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t count;
    };
    // Regional indicators pair up from the left, so three of them make one flag and one leftover,
    // 2 in all. CR and LF form a single cluster, which makes "a\r\nb" 3, and a variation selector
    // joins the snowman before it.
    const Case cases[] = {
        {"empty", "", 0},
        {"ascii", "Snow", 4},
        {"precomposed", "\xC3\xA9t\xC3\xA9", 3},  // été
        {"combining marks",
         "e\xCC\x81"
         "a\xCC\x88\xCC\x81",
         2},                                                                               // e + acute, a + two marks
        {"flags", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 2},  // two regional pairs
        {"odd regional indicator", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB", 2},
        {"zwj family", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 1},
        {"skin tone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 1},
        {"hangul jamo", "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8", 1},
        {"crlf", "a\r\nb", 3},
        {"snowman and text", "\xE2\x98\x83\xEF\xB8\x8F ok", 4},  // snowman with emoji presentation
    };
    for (const auto& c : cases) EXPECT_EQ(graphemeCount(c.text), c.count) << c.name;
}

TEST(Graphemes, IllFormedUtf8CountsWithoutCrashing) {
    EXPECT_EQ(graphemeCount("a\xFF"
                            "b"),
              3u);
    EXPECT_EQ(graphemeCount("\xE2\x82"), 1u);  // truncated sequence
    EXPECT_EQ(graphemeCount("\xC0\x80"), 2u);  // overlong NUL: two ill-formed bytes
    // The explicit length keeps the NUL and the b after it; a plain literal would stop at "a".
    EXPECT_EQ(graphemeCount(std::string("a\0b", 3)), 3u);
    std::string noise;
    // 7919 is odd, so the low byte runs through all 256 values before repeating, 16 rounds in 4096
    // steps.
    for (int i = 0; i < 4096; ++i) noise.push_back(static_cast<char>((i * 7919) & 0xFF));
    EXPECT_GT(graphemeCount(noise), 0u);
    // The iterator is reused; a later call must not see the previous text.
    EXPECT_EQ(graphemeCount("xy"), 2u);
}

TEST(Graphemes, WellFormedUtf8) {
    struct Case {
        const char* name;
        std::string bytes;
        bool wellFormed;
    };
    // Several rows sit right at a limit: F4 8F BF BF is U+10FFFF and passes, while F4 90 80 80
    // would be U+110000. E0 9F BF would encode U+07FF, which fits in two bytes, so the longer form
    // is refused.
    const Case cases[] = {
        {"empty", "", true},
        {"ascii with NUL", std::string("a\0b", 3), true},
        {"two, three and four bytes", "\xC3\xA9\xE2\x98\x83\xF0\x9F\x8E\x84", true},
        {"largest code point", "\xF4\x8F\xBF\xBF", true},
        {"stray continuation", "\x80", false},
        {"overlong NUL", "\xC0\x80", false},
        {"overlong three bytes", "\xE0\x9F\xBF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead byte F5", "\xF5\x80\x80\x80", false},
        {"cut short", "\xE2\x98", false},
        {"bad continuation", "\xE2\x28\xA1", false},
        {"latin-1", "caf\xE9", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isWellFormedUtf8(c.bytes), c.wellFormed) << c.name;
}
