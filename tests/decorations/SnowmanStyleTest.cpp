/*
 * Pins down the JSON form of a snowman's style and the rules for comparing styles. Styles go
 * through toJson and back through fromJson, then hand-written JSON goes through fromJson alone,
 * which must either yield a style or throw a Json::exception. The hat is the one optional part: no
 * hat means no key.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "decorations/SnowmanStyle.h"

using namespace quill;
using Json = nlohmann::json;

TEST(SnowmanStyle, ClassicJsonHasExactlyThreeKeysAndRoundTrips) {
    const Json j = SnowmanStyle::classic.toJson();
    // Compares parsed values, so key order is irrelevant, but an extra "hat":null would fail.
    EXPECT_EQ(j, Json::parse(R"({"face":"cheerful","body":"round","scarf":"cranberry"})"));
    EXPECT_EQ(SnowmanStyle::fromJson(j), SnowmanStyle::classic);
    for (auto hat : SnowmanStyle::allHats) {
        SnowmanStyle s{hat, SnowmanStyle::Face::surprised, SnowmanStyle::Body::tall, SnowmanStyle::Scarf::blue};
        EXPECT_EQ(SnowmanStyle::fromJson(s.toJson()), s);
    }
}

TEST(SnowmanStyle, DecodingTable) {
    struct Case {
        const char* json;
        bool ok;
        std::optional<SnowmanStyle::Hat> hat;
    };
    // A null hat counts as absent and the unknown key x is ignored, yet "Santa" is refused: names
    // are case-sensitive, and a bad hat is an error rather than no hat.
    const Case cases[] = {
        {R"({"face":"sleepy","body":"tall","scarf":"gold"})", true, std::nullopt},
        {R"({"hat":null,"face":"sleepy","body":"tall","scarf":"gold","x":1})", true, std::nullopt},
        {R"({"hat":"santa","face":"sleepy","body":"tall","scarf":"gold"})", true, SnowmanStyle::Hat::santa},
        {R"({"face":"sleepy","body":"tall"})", false, std::nullopt},
        {R"({"face":"sleepy","body":"square","scarf":"gold"})", false, std::nullopt},
        {R"({"hat":"Santa","face":"sleepy","body":"tall","scarf":"gold"})", false, std::nullopt},
        {R"({"face":1,"body":"tall","scarf":"gold"})", false, std::nullopt},
        {R"(["sleepy"])", false, std::nullopt},
    };
    for (const auto& c : cases) {
        try {
            const auto s = SnowmanStyle::fromJson(Json::parse(c.json));
            EXPECT_TRUE(c.ok) << c.json;
            EXPECT_EQ(s.hat, c.hat) << c.json;
        } catch (const Json::exception&) {
            EXPECT_FALSE(c.ok) << c.json;
        }
    }
}

TEST(SnowmanStyle, EqualityCountsTheHatAndScarfColours) {
    SnowmanStyle santa = SnowmanStyle::classic;
    santa.hat = SnowmanStyle::Hat::santa;
    EXPECT_NE(santa, SnowmanStyle::classic);
    // The parentheses around Rgba keep the macro from splitting its arguments at the commas inside
    // the braces.
    EXPECT_EQ(SnowmanStyle::color(SnowmanStyle::Scarf::evergreen), (Rgba{0.08, 0.43, 0.33, 1}));
    EXPECT_FALSE(hatFromRaw("top-hat").has_value());
    EXPECT_EQ(hatFromRaw("topHat"), SnowmanStyle::Hat::topHat);
}
