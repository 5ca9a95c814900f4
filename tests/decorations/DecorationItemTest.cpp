/*
 * Checks a decoration's stored form from a single item up to a whole saved layout. Reading and
 * validity are separate stages: a read fails on wrong types, missing required keys and numbers the
 * field cannot hold, while isValid() judges ranges afterwards, so an item can be read and still be
 * invalid. The read tests start from one minimal JSON object and change a single key, which ties a
 * failure to that key. The layout tests then show which errors cost one element and which cost the
 * whole document.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "decorations/DecorationItem.h"
#include "decorations/DecorationLayout.h"

using namespace quill;
using Json = nlohmann::json;

namespace {

const double infinity = std::numeric_limits<double>::infinity();
const double notANumber = std::numeric_limits<double>::quiet_NaN();

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The minimal stored object of a light string, with one key replaced by raw JSON text (or
// removed when the text is empty).
Json lightString(const char* key = nullptr, const char* value = nullptr) {
    Json j = Json::parse(R"({"id":"6e3c1a0e-2b1d-4a5f-9c7e-0123456789ab","kind":"lights","x":0.5,"y":0.1})");
    if (key) {
        // An empty text removes the key, while "null" stores a JSON null under it; the reader has
        // to treat both as missing. With a key given, value must not be null, since its first
        // character is read here.
        if (value[0] == '\0') {
            j.erase(key);
        } else {
            // The value is parsed as JSON, so a string needs its own quotes: R"("sled")" stores
            // text, and a bare sled would throw outside read() and end the test.
            j[key] = Json::parse(value);
        }
    }
    return j;
}

std::optional<DecorationItem> read(const Json& j) {
    // Turns a thrown JSON exception into an empty optional, so callers see one kind of failure
    // however the reader reports it. Other exception types still escape and fail the test.
    try {
        return DecorationItem::fromJson(j);
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

}  // namespace

TEST(DecorationItem, ValidityAtAndPastEachBound) {
    // One edit to a default item and the verdict expected after it. The first case has no edit and
    // shows that the starting item is valid, so a false verdict in a later case comes from its
    // edit alone.
    struct Case {
        const char* what;
        std::function<void(DecorationItem&)> edit;
        bool valid;
    };
    const Case cases[] = {
        {"defaults", [](DecorationItem&) {}, true},
        {"x 0", [](DecorationItem& i) { i.x = 0; }, true},
        {"x 1", [](DecorationItem& i) { i.x = 1; }, true},
        {"x 1.0001", [](DecorationItem& i) { i.x = 1.0001; }, false},
        {"x NaN", [](DecorationItem& i) { i.x = notANumber; }, false},
        {"y -0.01", [](DecorationItem& i) { i.y = -0.01; }, false},
        {"y infinity", [](DecorationItem& i) { i.y = infinity; }, false},
        {"displayIndex 31", [](DecorationItem& i) { i.displayIndex = 31; }, true},
        {"displayIndex 32", [](DecorationItem& i) { i.displayIndex = 32; }, false},
        {"displayIndex -1", [](DecorationItem& i) { i.displayIndex = -1; }, false},
        {"scale 0.35", [](DecorationItem& i) { i.scale = 0.35; }, true},
        {"scale 2.5", [](DecorationItem& i) { i.scale = 2.5; }, true},
        {"scale 0.349", [](DecorationItem& i) { i.scale = 0.349; }, false},
        {"scale 2.51", [](DecorationItem& i) { i.scale = 2.51; }, false},
        {"scale NaN", [](DecorationItem& i) { i.scale = notANumber; }, false},
        {"span 60", [](DecorationItem& i) { i.span = 60; }, true},
        {"span 1200", [](DecorationItem& i) { i.span = 1200; }, true},
        {"span 59.9", [](DecorationItem& i) { i.span = 59.9; }, false},
        {"span 1200.1", [](DecorationItem& i) { i.span = 1200.1; }, false},
        {"sag 0", [](DecorationItem& i) { i.sag = 0; }, true},
        {"sag -0", [](DecorationItem& i) { i.sag = -0.0; }, true},
        {"sag 100", [](DecorationItem& i) { i.sag = 100; }, true},
        {"sag -0.5", [](DecorationItem& i) { i.sag = -0.5; }, false},
        {"sag 100.5", [](DecorationItem& i) { i.sag = 100.5; }, false},
        {"windowOffset -40", [](DecorationItem& i) { i.windowOffset = -40; }, true},
        {"windowOffset infinity", [](DecorationItem& i) { i.windowOffset = infinity; }, false},
        {"windowOffset NaN", [](DecorationItem& i) { i.windowOffset = notANumber; }, false},
        {"windowID 0", [](DecorationItem& i) { i.windowID = 0; }, true},
        {"displayID empty", [](DecorationItem& i) { i.displayID = ""; }, false},
        {"displayID 128", [](DecorationItem& i) { i.displayID = std::string(128, 'a'); }, true},
        {"displayID 129", [](DecorationItem& i) { i.displayID = std::string(129, 'a'); }, false},
        // Characters of several bytes (and clusters of several code points) count once.
        {"displayID 128 x 3 bytes", [](DecorationItem& i) { i.displayID = repeat("\u20ac", 128); }, true},
        {"displayID 129 x 3 bytes", [](DecorationItem& i) { i.displayID = repeat("\u20ac", 129); }, false},
        {"displayID 128 flags", [](DecorationItem& i) { i.displayID = repeat("\U0001F1E8\U0001F1ED", 128); }, true},
        {"displayID 129 flags", [](DecorationItem& i) { i.displayID = repeat("\U0001F1E8\U0001F1ED", 129); }, false},
        // Text the stored form cannot hold.
        {"displayID ill-formed", [](DecorationItem& i) { i.displayID = std::string("a\xff"); }, false},
        // Not tested: kind, windowID, presentationScale and the switches.
        {"presentationScale NaN", [](DecorationItem& i) { i.presentationScale = notANumber; }, true},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so an out-of-range value from one edit cannot spoil the next.
        DecorationItem item{.kind = DecorationKind::lights};
        c.edit(item);
        EXPECT_EQ(item.isValid(), c.valid) << c.what;
    }
}

TEST(DecorationItem, NewItemDefaultsAndFreshIds) {
    const DecorationItem a{.kind = DecorationKind::tree, .windowID = 7, .windowOffset = 12.5};
    const DecorationItem b{.kind = DecorationKind::tree};
    // Id generation runs once per constructed item, so two items of the same kind stay distinct. A
    // copy, such as nanItem below, keeps the id of its source.
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.displayIndex, 0);
    EXPECT_EQ(a.x, 0.5);
    EXPECT_EQ(a.y, 0.75);
    EXPECT_FALSE(a.displayID.has_value());
    EXPECT_EQ(a.scale, 1);
    EXPECT_EQ(a.presentationScale, 1);
    EXPECT_EQ(a.span, 180);
    EXPECT_EQ(a.sag, 20);
    EXPECT_FALSE(a.twinkles);
    EXPECT_TRUE(a.treeLights && a.treeBaubles && a.treeStar);
    EXPECT_FALSE(a.delivered);
    DecorationItem nanItem = b;
    nanItem.scale = notANumber;
    // Equality compares the numbers themselves, and NaN differs from NaN, so an item holding one
    // is unequal even to itself. Code that looks for changes by comparing items would see a change
    // here on every comparison.
    EXPECT_NE(nanItem, nanItem);
}

TEST(DecorationItem, MinimalObjectReadsWithDefaultsAndNullsCountAsMissing) {
    const auto item = read(lightString());
    ASSERT_TRUE(item);
    // The stored id is in lower case; the parsed one prints in upper case, so the text of an id
    // may change on its first rewrite although the id is the same.
    EXPECT_EQ(item->id.string(), "6E3C1A0E-2B1D-4A5F-9C7E-0123456789AB");
    EXPECT_EQ(item->kind, DecorationKind::lights);
    EXPECT_EQ(item->displayIndex, 0);
    // These test presence, not value: a windowID of 0 would count as set.
    EXPECT_FALSE(item->displayID || item->windowID || item->windowOffset);
    EXPECT_EQ(item->scale, 1);
    EXPECT_EQ(item->span, 180);
    EXPECT_EQ(item->sag, 20);
    EXPECT_FALSE(item->twinkles || item->delivered);
    EXPECT_TRUE(item->treeLights && item->treeBaubles && item->treeStar);
    EXPECT_EQ(item->presentationScale, 1);
    EXPECT_TRUE(item->isValid());

    EXPECT_EQ(read(lightString("displayIndex", "null"))->displayIndex, 0);
    EXPECT_FALSE(read(lightString("twinkles", "null"))->twinkles);
    // The default here is true, so null must not be read as false. The twinkles line above cannot
    // show this, because its default is false anyway.
    EXPECT_TRUE(read(lightString("treeStar", "null"))->treeStar);
    EXPECT_FALSE(read(lightString("windowID", "null"))->windowID);
    EXPECT_FALSE(read(lightString("displayID", "null"))->displayID);
    // UUIDs read in either case.
    EXPECT_EQ(read(lightString("id", R"("6E3C1A0E-2B1D-4A5F-9C7E-0123456789AB")"))->id, item->id);
    // Unknown keys are ignored; reading does not test validity.
    EXPECT_TRUE(read(lightString("colour", R"("red")")));
    EXPECT_FALSE(read(lightString("x", "1.5"))->isValid());
}

TEST(DecorationItem, WrongTypesMissingKeysAndRangesFailTheRead) {
    const std::pair<const char*, const char*> failing[] = {
        {"x", ""},      // required
        {"y", "null"},  // required, null is missing
        {"id", ""},
        {"kind", ""},
        {"kind", R"("Lights")"},  // a kind only by its exact string value
        {"kind", R"("sled")"},
        {"kind", "1"},
        {"id", R"("not-a-uuid")"},
        {"id", "17"},
        {"x", R"("0.5")"},
        {"displayIndex", "1.5"},
        {"displayIndex", R"("1")"},
        {"displayIndex", "true"},
        {"windowID", "-1"},
        {"windowID", "4294967296"},
        {"windowID", "1.5"},
        {"windowOffset", R"("12")"},
        {"scale", "true"},
        {"span", "[180]"},
        {"twinkles", "1"},
        {"treeLights", R"("true")"},
        {"delivered", "0"},
        {"displayID", "7"},
    };
    // Only the named key differs from a readable object. The two rows with an empty text that are
    // not marked as required, id and kind, show that these are required too.
    for (auto [key, value] : failing) EXPECT_FALSE(read(lightString(key, value))) << key << " " << value;
    // Valid JSON that is not an object fails in the same way as an object with bad keys.
    EXPECT_FALSE(read(Json::array()));
    EXPECT_FALSE(read(Json("lights")));

    // The largest 32-bit value, 2^32 - 1, still reads; the failing list above holds the next
    // number, 4294967296, and -1. So an id is refused rather than wrapped to another window's
    // number.
    EXPECT_EQ(read(lightString("windowID", "4294967295"))->windowID, 4294967295u);
    EXPECT_EQ(read(lightString("windowID", "0"))->windowID, 0u);
    EXPECT_EQ(read(lightString("displayIndex", "-3"))->displayIndex, -3);  // read, then invalid
}

TEST(DecorationItem, EveryFieldRoundTripsExactly) {
    // Values that break if anything is rounded or normalized on the way. The scale and span are
    // the doubles just below 2.5 and 1200, so printing them with 15 digits would bring back the
    // round numbers; the sag is the smallest positive double. The displayID ends in a combining
    // accent, which has to survive as its own code point.
    DecorationItem item{.kind = DecorationKind::snowGlobe,
                        .displayIndex = 3,
                        .displayID = "HDMI-1 \u00e9\u0301",
                        .x = 0.1 + 0.2,  // no short decimal form
                        .y = 1.0 / 3.0,
                        .windowID = 4294967295u,
                        .windowOffset = -1e-300,
                        .scale = 2.4999999999999996,
                        .span = 1199.9999999999998,
                        .sag = 5e-324,
                        .twinkles = true,
                        .treeLights = false,
                        .treeBaubles = false,
                        .treeStar = false,
                        .delivered = true};
    // Going through text, not just the JSON value, puts number formatting and string escaping
    // under test as well.
    const std::string text = item.toJson().dump();
    const auto back = read(Json::parse(text));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, item) << text;
    // Upper-case UUID text.
    EXPECT_NE(text.find(item.id.string()), std::string::npos);
    EXPECT_EQ(item.id.string(), Uuid::parse(item.id.string())->string());

    // Only presentationScale is lost, by design.
    item.presentationScale = 0.5;
    // The 0.5 is never written, so the item read back has the default 1 and compares unequal to
    // its source.
    EXPECT_NE(*read(item.toJson()), item);
    EXPECT_EQ(read(item.toJson())->presentationScale, 1);
}

TEST(DecorationItem, DesktopItemWritesNoWindowOrDisplayKeys) {
    const DecorationItem item{.kind = DecorationKind::tree};
    const auto j = item.toJson();
    EXPECT_FALSE(j.contains("windowID"));
    EXPECT_FALSE(j.contains("windowOffset"));
    EXPECT_FALSE(j.contains("displayID"));
    EXPECT_FALSE(j.contains("presentationScale"));
    // The full set is 16 keys; the three optional ones, windowID, windowOffset and displayID, are
    // left out when unset rather than written as null, which leaves 13.
    EXPECT_EQ(j.size(), 13u);
    DecorationItem full = item;
    full.windowID = 1;
    full.windowOffset = 2;
    full.displayID = "a";
    const auto written = full.toJson();
    std::size_t i = 0;
    // Keys have to appear in the order of codingKeys, not merely be present. The count after the
    // loop catches a key missing at the end, which the comparisons alone would not notice.
    for (const auto& [key, value] : written.items()) EXPECT_EQ(key, DecorationItem::codingKeys[i++]);
    EXPECT_EQ(i, DecorationItem::codingKeys.size());
}

TEST(DecorationLayout, DecodesElementByElement) {
    const DecorationItem a{.kind = DecorationKind::tree};
    const DecorationItem b{.kind = DecorationKind::gift};
    Json sled = a.toJson();
    // An entry that is complete except for a kind the reader does not know. The new id keeps it
    // from repeating the id of a, so the kind is the only thing wrong with it.
    sled["kind"] = "sled";
    sled["id"] = Uuid::random().string();
    const std::string text = Json::array({a.toJson(), sled, 42, b.toJson()}).dump();
    const auto decoded = DecorationLayout::decode(text);
    ASSERT_TRUE(decoded);
    // The good entries keep their order although two bad ones stood between them. Both the unknown
    // kind and the bare number 42 are counted in unreadable, so a caller can tell that something
    // was dropped.
    EXPECT_EQ(decoded->items, (std::vector<DecorationItem>{a, b}));
    EXPECT_EQ(decoded->unreadable, 2u);

    EXPECT_EQ(DecorationLayout::decode(*DecorationLayout::encode({a, b}))->items, (std::vector<DecorationItem>{a, b}));
    // An empty list encodes to an empty array, which decode accepts; an empty text would be
    // refused, as the next test shows.
    EXPECT_EQ(*DecorationLayout::encode({}), "[]");
}

TEST(DecorationLayout, WholeDocumentFailuresAndSizeLimit) {
    // Besides broken syntax, this covers a root that is not an array, a trailing comma, a second
    // value after the first, and a string that merely looks like an array.
    for (const char* bad : {"", "{}", "null", "[", "[1,]", "[] []", "\"[]\""}) {
        EXPECT_FALSE(DecorationLayout::decode(bad)) << bad;
    }
    // 30,000 levels fit in 64 KiB and fail cleanly.
    const std::string deep = std::string(30'000, '[') + std::string(30'000, ']');
    // The text is 60,000 bytes against a limit of 65,536, so the size check cannot be what refuses
    // it; the nesting has to be caught on its own.
    ASSERT_LE(deep.size(), DecorationLayout::maxBytes);
    EXPECT_FALSE(DecorationLayout::decode(deep));
    // An element nested deep inside an array element is refused with the document.
    EXPECT_FALSE(DecorationLayout::decode("[" + std::string(100, '[') + std::string(100, ']') + "]"));

    // Exactly 65,536 bytes read; one more is refused.
    std::string padded = "[]";
    // The spaces go between the brackets, where JSON allows them, so the text stays a valid empty
    // array and only its length matters: 2 + 65,534 = 65,536.
    padded.insert(1, std::string(DecorationLayout::maxBytes - 2, ' '));
    ASSERT_EQ(padded.size(), DecorationLayout::maxBytes);
    EXPECT_TRUE(DecorationLayout::decode(padded));
    padded.insert(1, " ");
    EXPECT_FALSE(DecorationLayout::decode(padded));

    DecorationItem broken{.kind = DecorationKind::tree};
    // 0xC3 starts a two-byte UTF-8 character whose second byte is absent.
    broken.displayID = std::string("\xc3");
    // One item that cannot be written fails the whole encoding with an empty result, instead of
    // throwing or silently leaving that item out.
    EXPECT_FALSE(DecorationLayout::encode({broken}));
}
