/*
 * Checks a settings value made of two amounts and six on/off switches. The cases follow it from
 * construction, which clamps the amounts, through encoding to JSON and decoding back, where a bad
 * document yields an empty optional instead of a partly filled value. The last tests cover
 * switching presets and asking whether there is anything to show.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "snow/SnowOptions.h"

using namespace quill;

TEST(SnowOptions, PresetsAndNames) {
    const double expected[3][2] = {{0.26, 0.15}, {0.55, 0.30}, {0.92, 0.62}};
    for (int i = 0; i < 3; ++i) {
        const auto& p = SnowOptions::presets[i];
        EXPECT_EQ(p.intensity, expected[i][0]);
        EXPECT_EQ(p.wind, expected[i][1]);
        EXPECT_TRUE(p.accumulation && p.fallingSnow);
        EXPECT_FALSE(p.christmas || p.occasionalSanta || p.dockSnow || p.bottomSnow);
    }
    EXPECT_STREQ(SnowOptions::names[2], "Heavy Snow");
    EXPECT_EQ(SnowOptions(), SnowOptions::presets[1]);
}

TEST(SnowOptions, InitializerClamps) {
    // NaN compares false with either bound, so the way a clamp is written decides its result; here
    // it must end at 0.
    EXPECT_EQ(SnowOptions(std::nan(""), 7, true, false).intensity, 0);
    EXPECT_EQ(SnowOptions(std::nan(""), 7, true, false).wind, 1);
    EXPECT_EQ(SnowOptions(-1, 0.5, true, false).intensity, 0);
}

TEST(SnowOptions, DecodingTable) {
    struct Case {
        const char* json;
        bool ok;
        SnowOptions expect;
    };
    SnowOptions a(0.4, 0.2, true, true);
    SnowOptions b(1, 0, false, false);
    SnowOptions c(0.5, 0.5, true, true);
    c.christmas = true;
    c.bottomSnow = true;
    // Intensity, wind and accumulation are required. An absent or null optional switch takes its
    // default, unknown keys are skipped, and out-of-range numbers are clamped (1.7 becomes 1, -0.3
    // becomes 0), but a wrong type fails the whole document.
    const Case cases[] = {
        {R"({"intensity": 0.4, "wind": 0.2, "accumulation": true})", true, a},
        {R"({"intensity": 1.7, "wind": -0.3, "accumulation": false, "fallingSnow": false})", true, b},
        {R"({"intensity": 0.4, "wind": 0.2, "accumulation": true, "fallingSnow": null, "dockSnow": null})", true, a},
        {R"({"intensity": 0.4, "wind": 0.2, "accumulation": true, "future": [1, 2]})", true, a},
        {R"({"intensity":0.5,"wind":0.5,"accumulation":true,"christmas":true,"bottomSnow":true})", true, c},
        {R"({"intensity": 0.4, "wind": 0.2})", false, {}},
        {R"({"intensity": 0.4, "wind": "0.2", "accumulation": true})", false, {}},
        {R"({"intensity": null, "wind": 0.2, "accumulation": true})", false, {}},
        {R"({"intensity": 0.4, "wind": 0.2, "accumulation": 1})", false, {}},
        {R"({"intensity": 0.4, "wind": 0.2, "accumulation": true, "christmas": "yes"})", false, {}},
        {R"([0.4, 0.2, true])", false, {}},
        {R"({"intensity": 0.4, "wind": 0.2, "accumul)", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        auto decoded = SnowOptions::decoded(c.json);
        ASSERT_EQ(decoded.has_value(), c.ok) << c.json;
        if (c.ok) {
            EXPECT_EQ(*decoded, c.expect) << c.json;
        }
    }
}

TEST(SnowOptions, EncodesEveryMemberInOrderAndRoundTrips) {
    SnowOptions o = SnowOptions::presets[0];
    o.occasionalSanta = true;
    o.dockSnow = true;
    EXPECT_EQ(o.encoded(), R"({"intensity":0.26,"wind":0.15,"accumulation":true,"fallingSnow":true,"christmas":false,)"
                           R"("occasionalSanta":true,"dockSnow":true,"bottomSnow":false})");
    // Six switches give 64 combinations, one bit each. The amounts vary too: at bits = 2 the wind
    // is 1/3, which has no finite decimal form, so the text must carry enough digits to give back
    // an equal value.
    for (int bits = 0; bits < 64; ++bits) {
        SnowOptions v(0.1 * (bits % 7), 1.0 / (1 + bits), bits & 1, bits & 2);
        v.christmas = bits & 4;
        v.occasionalSanta = bits & 8;
        v.dockSnow = bits & 16;
        v.bottomSnow = bits & 32;
        EXPECT_EQ(SnowOptions::decoded(v.encoded()), v);
    }
}

TEST(SnowOptions, ApplyingPresetKeepsSwitches) {
    SnowOptions o;
    o.christmas = true;
    o.dockSnow = true;
    const SnowOptions p = o.applyingPreset(2);
    EXPECT_EQ(p.intensity, 0.92);
    EXPECT_EQ(p.wind, 0.62);
    EXPECT_TRUE(p.christmas && p.dockSnow);
    // An index outside 0 to 2 leaves the options as they were.
    EXPECT_EQ(o.applyingPreset(3), o);
    EXPECT_EQ(o.applyingPreset(-1), o);
}

TEST(SnowOptions, ShowsEffects) {
    SnowOptions o(0.5, 0.5, false, false);
    // These three switches do not count as effects by themselves; the loop below turns on one of
    // the other three at a time.
    o.occasionalSanta = o.dockSnow = o.bottomSnow = true;
    EXPECT_FALSE(o.showsEffects());
    for (int i = 0; i < 3; ++i) {
        SnowOptions p(0.5, 0.5, i == 0, i == 1);
        p.christmas = i == 2;
        EXPECT_TRUE(p.showsEffects());
    }
}
