/*
 * Checks how Preferences loads, stores and publishes SnowOptions, using defaults objects that each
 * test fills itself. A test usually puts an entry under kOptionsKey, constructs Preferences on it,
 * assigns through update() or setOptions(), and then compares the value in memory with the text in
 * the store. Loading must leave the store untouched, whereas an assignment must write and notify
 * even if nothing changed. The defaults object is declared before the Preferences that uses it, so
 * it is destroyed after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/StrictJson.h"
#include "settings/Preferences.h"

using namespace quill;

namespace {

// Counts the writes that reach the store.
class CountingDefaults final : public UserDefaults {
public:
    // Setting up an entry counts too, so tests reset this to 0 before the part they measure.
    int writes = 0;

protected:
    void didChange() override { ++writes; }
};

// The value expected whenever the stored entry is absent or unusable.
const SnowOptions& snowfall() { return SnowOptions::presets[1]; }

}  // namespace

TEST(Preferences, FirstRunUsesSnowfallAndWritesNothing) {
    CountingDefaults defaults;
    Preferences prefs(defaults);
    EXPECT_EQ(prefs.options(), snowfall());
    EXPECT_FALSE(defaults.contains(Preferences::kOptionsKey));
    EXPECT_EQ(defaults.writes, 0);
}

TEST(Preferences, LoadingFallsBackAndNeverRewrites) {
    // The matching case stores intensity 0.55 and wind 0.3, so it passes only while the preset has
    // these same numbers.
    SnowOptions noFalling = snowfall();
    noFalling.fallingSnow = false;
    SnowOptions optionalsOff(0.4, 0.2, true, true);
    // Out-of-range numbers are pulled to the nearest limit rather than refused: 1.7 loads as 1.0
    // and -0.2 as 0.0.
    SnowOptions clamped(1.0, 0.0, false, true);
    using namespace std::string_literals;
    // Well-formed JSON with all three required members, so only the 100000 nested arrays can make
    // it fall back.
    const std::string deep = R"({"intensity":0.4,"wind":0.2,"accumulation":true,"later":)" + std::string(100000, '[') +
                             std::string(100000, ']') + "}";
    struct Case {
        std::string stored;
        SnowOptions expect;
    };
    // The first four entries load; the rest fall back as a whole, with no member rescued. Optional
    // members may be missing or null, but a missing required member, a wrong type, cut-off text or
    // trailing bytes spoil the entry. The s suffix keeps the bytes after \0; without it the string
    // would end there and be valid JSON.
    const Case cases[] = {
        {R"({"intensity":0.4,"wind":0.2,"accumulation":true})", optionalsOff},
        {R"({"intensity":0.4,"wind":0.2,"accumulation":true,"christmas":null,"dockSnow":null})", optionalsOff},
        {R"({"intensity":1.7,"wind":-0.2,"accumulation":false})", clamped},
        {R"({"intensity":0.55,"wind":0.3,"accumulation":true,"fallingSnow":false})", noFalling},
        {R"({"wind":0.2,"accumulation":true,"christmas":true})", snowfall()},
        {R"({"intensity":0.4,"accumulation":true,"dockSnow":true})", snowfall()},
        {R"({"intensity":0.4,"wind":0.2,"christmas":true})", snowfall()},
        {R"({"intensity":"0.4","wind":0.2,"accumulation":true})", snowfall()},
        {R"({"intensity":0.4,"wind":0.2,"accumulation":true,"bottomSnow":1})", snowfall()},
        {R"({"intensity":0.4,"wind":0.2,"accumulation":true)", snowfall()},
        {"not json", snowfall()},
        {"{\"intensity\":0.4,\"wind\":0.2,\"accumulation\":true}\0junk"s, snowfall()},
        {"", snowfall()},
        {deep, snowfall()},  // nested past the limit
    };
    for (const auto& c : cases) {
        CountingDefaults defaults;
        defaults.setData(Preferences::kOptionsKey, c.stored);
        defaults.writes = 0;
        Preferences prefs(defaults);
        // Only the first 80 characters are printed, as the nested case is over 200000 long.
        EXPECT_EQ(prefs.options(), c.expect) << c.stored.substr(0, 80);
        // An unusable entry stays byte for byte as it was, since falling back happens in memory
        // only.
        EXPECT_EQ(defaults.data(Preferences::kOptionsKey), c.stored);
        EXPECT_EQ(defaults.writes, 0) << c.stored.substr(0, 80);
    }
}

// The key holds a boolean instead of text; loading must neither fail on it nor replace it.
TEST(Preferences, EntryOfAnotherKindCountsAsNoData) {
    CountingDefaults defaults;
    defaults.setBool(Preferences::kOptionsKey, true);
    Preferences prefs(defaults);
    EXPECT_EQ(prefs.options(), snowfall());
    EXPECT_EQ(defaults.boolValue(Preferences::kOptionsKey), true);
}

TEST(Preferences, EveryAssignmentStoresTheWholeValue) {
    CountingDefaults defaults;
    defaults.setData(Preferences::kOptionsKey, R"({"intensity":1.7,"wind":-0.2,"accumulation":true})");
    defaults.writes = 0;
    Preferences prefs(defaults);

    prefs.update([](SnowOptions& o) { o.intensity = 0.25; });
    EXPECT_EQ(defaults.writes, 1);
    // Parsed as plain JSON, because decoding to SnowOptions would hide a member that was left out.
    const auto stored = StrictJson::parse(*defaults.data(Preferences::kOptionsKey));
    ASSERT_TRUE(stored.has_value());
    // Together with the eight names below, this also rules out extra members.
    EXPECT_EQ(stored->size(), 8u);
    for (const char* key : {"intensity", "wind", "accumulation", "fallingSnow", "christmas", "occasionalSanta",
                            "dockSnow", "bottomSnow"}) {
        EXPECT_TRUE(stored->contains(key)) << key;
    }
    // Loading clamped 1.7 and -0.2 to 1.0 and 0.0, then the update changed intensity alone,
    // leaving 0.25 and 0.0.
    SnowOptions expected(1.0, 0.0, true, true);
    expected.intensity = 0.25;
    EXPECT_EQ(SnowOptions::decoded(*defaults.data(Preferences::kOptionsKey)), expected);
    EXPECT_EQ(prefs.options(), expected);

    // An unchanged value is published and stored again.
    std::vector<SnowOptions> delivered;
    // Unlike observeOptions(), this does not deliver the current value on connecting, so the two
    // assignments give exactly two deliveries.
    auto connection = prefs.onOptionsChange([&](const SnowOptions& o) { delivered.push_back(o); });
    prefs.setOptions(prefs.options());
    prefs.setOptions(prefs.options());
    // One write from the update above plus two from the equal assignments.
    EXPECT_EQ(defaults.writes, 3);
    EXPECT_EQ(delivered.size(), 2u);

    // A new instance reads back what was stored.
    Preferences reloaded(defaults);
    EXPECT_EQ(reloaded.options(), expected);
}

TEST(Preferences, ObserversSeeTheNewValueInPlace) {
    CountingDefaults defaults;
    Preferences prefs(defaults);
    std::vector<SnowOptions> delivered;
    bool inPlace = true;
    auto connection = prefs.observeOptions([&](const SnowOptions& o) {
        delivered.push_back(o);
        // Stays false after a single mismatch, so it covers the first delivery and the later one
        // alike.
        inPlace = inPlace && prefs.options() == o;
    });
    ASSERT_EQ(delivered.size(), 1u);  // the current value, at once
    EXPECT_EQ(delivered[0], snowfall());
    const SnowOptions heavy = snowfall().applyingPreset(2);
    prefs.setOptions(heavy);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1], heavy);
    EXPECT_TRUE(inPlace);
}

// The observer assigns from inside a notification, so setOptions() runs nested within update().
// The inner value must win: if the outer call stored its own value after notifying, the store
// would lack occasionalSanta while memory had it.
TEST(Preferences, AnObserverThatAssignsAgainLeavesItsValueStored) {
    MemoryDefaults defaults;
    Preferences prefs(defaults);
    auto connection = prefs.onOptionsChange([&](const SnowOptions& o) {
        // The nested assignment notifies again with occasionalSanta set, so this condition also
        // ends the recursion.
        if (o.christmas && !o.occasionalSanta) {
            SnowOptions fixed = o;
            fixed.occasionalSanta = true;
            prefs.setOptions(fixed);
        }
    });
    prefs.update([](SnowOptions& o) { o.christmas = true; });
    SnowOptions expected = snowfall();
    expected.christmas = true;
    expected.occasionalSanta = true;
    EXPECT_EQ(prefs.options(), expected);
    EXPECT_EQ(SnowOptions::decoded(*defaults.data(Preferences::kOptionsKey)), expected);
}

// Whatever the entry held that this version cannot use survives the writes: an unreadable value
// is kept aside as it was, once; a newer version's members stay beside ours.
TEST(Preferences, WritesKeepWhatTheyCannotRead) {
    using Json = nlohmann::json;
    // The members are fine, but as a JSON object; the entry must be a string holding JSON text, so
    // this counts as unreadable.
    const Json readable = Json::parse(R"({"intensity":0.4,"wind":0.2,"accumulation":true})");
    SnowOptions read(0.4, 0.2, true, true);
    struct Case {
        const char* name;
        Json stored;
        SnowOptions loads;
        // True when the first write must copy the old entry to kUnreadableKey.
        bool keptAside;
        Json unknown;  // members expected back beside ours
    };
    const Case cases[] = {
        {"number", 42, snowfall(), true, Json::object()},
        {"array", Json::array({1, "two"}), snowfall(), true, Json::object()},
        {"object, not its text", readable, snowfall(), true, Json::object()},
        {"true", true, snowfall(), true, Json::object()},
        {"non-JSON text", "snow please", snowfall(), true, Json::object()},
        {"text missing a required member", R"({"intensity":0.4,"wind":0.2})", snowfall(), true, Json::object()},
        {"newer file",
         R"({"intensity":0.4,"wind":0.2,"accumulation":true,"christmas":null,"drift":{"angle":[1,2.5]},"glitter":false})",
         read, false, Json::parse(R"({"drift":{"angle":[1,2.5]},"glitter":false})")},
    };
    // Each case loads once and writes twice, because the first write has to rescue the old entry
    // and the second must not repeat that.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDefaults defaults;
        defaults.setValue(Preferences::kOptionsKey, c.stored);
        Preferences prefs(defaults);
        EXPECT_EQ(prefs.options(), c.loads);
        EXPECT_FALSE(defaults.contains(Preferences::kUnreadableKey)) << "loading writes nothing";

        prefs.update([](SnowOptions& o) { o.dockSnow = true; });
        SnowOptions expected = c.loads;
        expected.dockSnow = true;
        const auto text = defaults.data(Preferences::kOptionsKey);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(SnowOptions::decoded(*text), expected);
        if (c.keptAside) {
            // Compared as a JSON value, so the kind must survive too: 42 comes back as a number,
            // not as text.
            EXPECT_EQ(defaults.value(Preferences::kUnreadableKey), c.stored);
        } else {
            EXPECT_FALSE(defaults.contains(Preferences::kUnreadableKey));
        }

        // Only the first write keeps the original aside; every write keeps the newer members.
        defaults.remove(Preferences::kUnreadableKey);
        prefs.update([](SnowOptions& o) { o.wind = 0.9; });
        EXPECT_FALSE(defaults.contains(Preferences::kUnreadableKey));
        const auto written = StrictJson::parse(*defaults.data(Preferences::kOptionsKey));
        ASSERT_TRUE(written.has_value());
        // The newer file had null here; it must not be carried over as an unknown member.
        EXPECT_EQ((*written)["christmas"], false) << "our own members are written as ours";
        Json unknown = *written;
        for (const char* key : {"intensity", "wind", "accumulation", "fallingSnow", "christmas", "occasionalSanta",
                                "dockSnow", "bottomSnow"}) {
            // erase() returns how many members it removed, so a missing one fails here. What
            // remains is the unknown part: empty for the unreadable entries, drift and glitter for
            // the newer file.
            EXPECT_EQ(unknown.erase(key), 1u) << key;
        }
        EXPECT_EQ(unknown, c.unknown);
    }
}
