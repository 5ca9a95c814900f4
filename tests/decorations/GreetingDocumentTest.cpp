/*
 * Pins down which greetings are accepted, which problem is reported for the others, and the exact
 * JSON that is written. Decoding checks size first, then structure and content; encoding validates
 * first and checks the size of its output last. Problems are thrown as exceptions, and small
 * helpers turn them into optional kinds so that whole tables can be compared. The order of checks
 * matters throughout, since an input with several faults must report one predictable kind.
 */
#include <gtest/gtest.h>

#include <string>

#include "decorations/GreetingDocument.h"
#include "platform/core/Uuid.h"

using namespace quill;
using Kind = GreetingProblem::Kind;

namespace {

// Empty means that the action threw nothing. Only GreetingProblem is caught, so another exception,
// for instance one from the JSON parser, escapes and fails the test and is not mistaken for a
// refusal.
std::optional<Kind> problemOf(const auto& action) {
    try {
        action();
    } catch (const GreetingProblem& p) {
        return p.kind();
    }
    return std::nullopt;
}

// The decoded document is discarded, so an empty result says that the bytes were accepted but
// nothing about their content.
std::optional<Kind> decodeProblem(std::string_view bytes) {
    return problemOf([&] { (void)GreetingDocument::decode(bytes); });
}

std::optional<Kind> validateProblem(const GreetingDocument& d) {
    return problemOf([&] { d.validate(); });
}

// Repeats a byte sequence and not a character, so a multi-byte emoji or a combining mark can be
// passed as a whole.
std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Holds only the id, kind and position. The remaining fields are left out on purpose, because one
// test checks the defaults they take.
constexpr const char* itemJson = R"({"id":"6F1A3C8E-1D2B-4C5A-9E8F-0A1B2C3D4E5F","kind":"star","x":0.3,"y":0.6})";

// Pads valid JSON with trailing whitespace to exactly `size` bytes.
std::string padded(std::string json, std::size_t size) {
    // The size must not be below the current length: the subtraction is unsigned and would wrap to
    // a huge count.
    json.append(size - json.size(), ' ');
    return json;
}

}  // namespace

// The same text must come from both accessors, so code that catches a plain standard exception
// shows the same message as code that knows the type.
TEST(GreetingProblem, DescriptionsAreTheTextsShown) {
    const std::pair<Kind, const char*> cases[] = {
        {Kind::tooLarge, "This greeting is larger than 64 KB."},
        {Kind::invalid, "This greeting contains unsupported or invalid content."},
        {Kind::unsupportedVersion, "This greeting needs a different version of Quillmere."},
        {Kind::tooLong, "Keep your greeting within 300 characters."},
        {Kind::tooManyItems, "A greeting can contain up to 30 decorations."},
    };
    for (const auto& [kind, text] : cases) {
        const GreetingProblem p(kind);
        EXPECT_EQ(p.description(), text);
        EXPECT_STREQ(p.what(), text);
    }
}

// Checks run in a fixed order: version, text length, number of items, then content. A document
// with version 2 and 400 characters therefore reports the version, and one with 301 characters and
// 31 items reports the text.
TEST(GreetingDocument, ValidateReportsTheFirstProblemInOrder) {
    const DecorationItem windowItem{.kind = DecorationKind::star, .windowID = 7};
    // Has an offset but no window id. The offset alone already ties the item to a window, which a
    // greeting cannot carry.
    const DecorationItem offsetItem{.kind = DecorationKind::star, .windowOffset = 20};
    const DecorationItem badItem{.kind = DecorationKind::star, .x = 2};
    // One more than the 30 allowed.
    const std::vector<DecorationItem> tooMany(31, DecorationItem{.kind = DecorationKind::bells});
    const std::string long301 = repeat("a", 301);
    struct Case {
        const char* what;
        GreetingDocument doc;
        std::optional<Kind> problem;
    };
    // Length is counted in characters as a reader sees them: 300 emoji take 1,200 bytes and still
    // pass. Text with U+0000 is built with an explicit length, because a plain literal would end
    // at that byte. The combining mark case needs a search by code point or byte, since the mark
    // could otherwise hide the NUL inside a larger character.
    const Case cases[] = {
        {"valid", {.text = "Hi"}, std::nullopt},
        {"version 2 beats a long text", {.version = 2, .text = repeat("a", 400)}, Kind::unsupportedVersion},
        {"version 0", {.version = 0, .text = "Hi"}, Kind::unsupportedVersion},
        {"long text beats too many items", {.text = long301, .decorations = tooMany}, Kind::tooLong},
        {"too many beats an invalid item", {.text = "Hi", .decorations = tooMany}, Kind::tooManyItems},
        {"window item", {.text = "Hi", .decorations = {windowItem}}, Kind::invalid},
        {"window offset", {.text = "Hi", .decorations = {offsetItem}}, Kind::invalid},
        {"invalid item", {.text = "Hi", .decorations = {badItem}}, Kind::invalid},
        {"NUL", {.text = std::string("a\0b", 3)}, Kind::invalid},
        // One user-perceived character, but it holds U+0000.
        {"NUL with a combining mark", {.text = std::string("a\0\xCC\x81", 4)}, Kind::invalid},
        {"ill-formed UTF-8", {.text = "caf\xE9"}, Kind::invalid},
        {"300 characters", {.text = repeat("a", 300)}, std::nullopt},
        {"300 emoji", {.text = repeat("\xF0\x9F\x8E\x84", 300)}, std::nullopt},
        {"301 emoji", {.text = repeat("\xF0\x9F\x8E\x84", 301)}, Kind::tooLong},
        {"30 decorations", {.text = "Hi", .decorations = std::vector<DecorationItem>(30)}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(validateProblem(c.doc), c.problem) << c.what;
}

// Works on raw JSON, so it also covers faults that a built document cannot have, such as wrong
// types, missing keys, unknown names and broken syntax. These report invalid, while the version,
// length and count limits keep their own kinds.
TEST(GreetingDocument, DecodeTable) {
    const std::string item = itemJson;
    // 29 copies with a comma plus a final one without make 30. They share a single id, so the
    // passing case also shows that a greeting does not reject repeated ids.
    const std::string thirtyItems = "[" + repeat(item + ",", 29) + item + "]";
    const std::string thirtyOneItems = "[" + repeat(item + ",", 30) + item + "]";
    struct Case {
        const char* what;
        std::string json;
        std::optional<Kind> problem;
    };
    // Unknown keys are refused at the top level and inside items but tolerated inside the snowman.
    // Version 2 is reported before the length of its text. The deeply nested inputs take about
    // 60,000 and 65,000 bytes, just under the size limit, so they reach the parser and must be
    // refused there without exhausting the stack.
    const Case cases[] = {
        {"minimal", R"({"version":1,"text":"Hi"})", std::nullopt},
        {"every key",
         R"({"version":1,"text":"Hi","decorations":[)" + item +
             R"(],"snowman":{"face":"sleepy","body":"tall","scarf":"gold"},"gift":true})",
         std::nullopt},
        {"version 2", R"({"version":2,"text":"Hi"})", Kind::unsupportedVersion},
        {"version as a string", R"({"version":"1","text":"Hi"})", Kind::invalid},
        {"version 1.5", R"({"version":1.5,"text":"Hi"})", Kind::invalid},
        {"version huge", R"({"version":1e300,"text":"Hi"})", Kind::invalid},
        {"no version", R"({"text":"Hi"})", Kind::invalid},
        {"no text", R"({"version":1})", Kind::invalid},
        {"null text", R"({"version":1,"text":null})", Kind::invalid},
        {"null version", R"({"version":null,"text":"Hi"})", Kind::invalid},
        {"version 2 with 400 characters", R"({"version":2,"text":")" + repeat("a", 400) + "\"}",
         Kind::unsupportedVersion},
        {"301 characters", R"({"version":1,"text":")" + repeat("a", 301) + "\"}", Kind::tooLong},
        {"30 decorations", R"({"version":1,"text":"Hi","decorations":)" + thirtyItems + "}", std::nullopt},
        {"31 decorations", R"({"version":1,"text":"Hi","decorations":)" + thirtyOneItems + "}", Kind::tooManyItems},
        {"escaped NUL", R"({"version":1,"text":"a\u0000b"})", Kind::invalid},
        {"escaped NUL and combining mark", R"({"version":1,"text":"a\u0000\u0301"})", Kind::invalid},
        {"extra top-level key", R"({"version":1,"text":"Hi","theme":"red"})", Kind::invalid},
        {"extra key in an item",
         R"({"version":1,"text":"Hi","decorations":[{"id":"6F1A3C8E-1D2B-4C5A-9E8F-0A1B2C3D4E5F","kind":"star","x":0.3,"y":0.6,"glow":1}]})",
         Kind::invalid},
        {"extra key in the snowman",
         R"({"version":1,"text":"Hi","snowman":{"face":"sleepy","body":"tall","scarf":"gold","pipe":true}})",
         std::nullopt},
        {"window item",
         R"({"version":1,"text":"Hi","decorations":[{"id":"6F1A3C8E-1D2B-4C5A-9E8F-0A1B2C3D4E5F","kind":"star","x":0.3,"y":0.6,"windowID":4}]})",
         Kind::invalid},
        {"empty decorations", R"({"version":1,"text":"Hi","decorations":[]})", std::nullopt},
        {"decorations a number", R"({"version":1,"text":"Hi","decorations":3})", Kind::invalid},
        {"decorations of numbers", R"({"version":1,"text":"Hi","decorations":[3]})", Kind::invalid},
        {"unknown kind",
         R"({"version":1,"text":"Hi","decorations":[{"id":"6F1A3C8E-1D2B-4C5A-9E8F-0A1B2C3D4E5F","kind":"comet","x":0.3,"y":0.6}]})",
         Kind::invalid},
        {"malformed UUID", R"({"version":1,"text":"Hi","decorations":[{"id":"nope","kind":"star","x":0.3,"y":0.6}]})",
         Kind::invalid},
        {"unknown scarf", R"({"version":1,"text":"Hi","snowman":{"face":"sleepy","body":"tall","scarf":"plaid"}})",
         Kind::invalid},
        {"gift as a string", R"({"version":1,"text":"Hi","gift":"yes"})", Kind::invalid},
        {"top-level array", R"([{"version":1,"text":"Hi"}])", Kind::invalid},
        {"not JSON", "Merry", Kind::invalid},
        {"empty", "", Kind::invalid},
        {"trailing data", R"({"version":1,"text":"Hi"} x)", Kind::invalid},
        {"ill-formed UTF-8", "{\"version\":1,\"text\":\"caf\xE9\"}", Kind::invalid},
        {"deep nesting", R"({"version":1,"text":"Hi","snowman":)" + repeat("[", 30000) + repeat("]", 30000) + "}",
         Kind::invalid},
        {"deep nesting at the top", repeat("[", 60000) + repeat("]", 5000), Kind::invalid},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeProblem(c.json), c.problem) << c.what;
}

// Holds for the three optional keys. A null version or text is refused instead, as the table above
// shows, because those two are required.
TEST(GreetingDocument, ExplicitNullReadsAsMissing) {
    const auto d =
        GreetingDocument::decode(R"({"version":1,"text":"Hi","decorations":null,"snowman":null,"gift":null})");
    EXPECT_EQ(d, (GreetingDocument{.text = "Hi"}));
}

// A short item must decode to the same values as one that spells out the defaults, otherwise
// leaving a field out would change how it looks.
TEST(GreetingDocument, DecodedItemsTakeTheStoredDefaults) {
    const auto d =
        GreetingDocument::decode(std::string(R"({"version":1,"text":"Hi","decorations":[)") + itemJson + "]}");
    ASSERT_EQ(d.decorations.size(), 1u);
    const DecorationItem& item = d.decorations[0];
    EXPECT_EQ(item.id, *Uuid::parse("6F1A3C8E-1D2B-4C5A-9E8F-0A1B2C3D4E5F"));
    EXPECT_EQ(item.kind, DecorationKind::star);
    EXPECT_EQ(item.scale, 1);
    EXPECT_EQ(item.span, 180);
    EXPECT_EQ(item.presentationScale, 1);
    EXPECT_FALSE(d.snowman);
    EXPECT_FALSE(d.gift);
}

TEST(GreetingDocument, RoundTrip) {
    // The values are picked to expose losses: an emoji, quotes and a line break that need correct
    // escaping, fractions that must survive as doubles, coordinates at both ends of the range, and
    // fields that differ from their defaults.
    GreetingDocument doc{
        .text = "Frohe Weihnachten \xF0\x9F\x8E\x84 \"quoted\"\n",
        .decorations =
            {DecorationItem{
                 .kind = DecorationKind::lights, .x = 0.125, .y = 0.3, .span = 412.5, .sag = 33.3, .twinkles = true},
             DecorationItem{.kind = DecorationKind::snowGlobe,
                            .displayIndex = 2,
                            .displayID = "HDMI-1",
                            .x = 1,
                            .y = 0,
                            .scale = 0.35}},
        .snowman = SnowmanStyle{.hat = SnowmanStyle::Hat::topHat, .scarf = SnowmanStyle::Scarf::blue},
        .gift = true};
    EXPECT_EQ(GreetingDocument::decode(doc.encoded()), doc);
    const GreetingDocument bare{.text = ""};
    const std::string bytes = bare.encoded();
    // Fixes the written form byte for byte, including key order. Decorations and gift are written
    // even when they hold their defaults, while a missing snowman leaves no key behind.
    EXPECT_EQ(bytes, R"({"version":1,"text":"","decorations":[],"gift":false})");
    EXPECT_EQ(GreetingDocument::decode(bytes), bare);
}

// Encoding can fail in two ways: the document breaks a rule of validate, or it passes but its
// output is over the byte limit.
TEST(GreetingDocument, EncodedRefusesWhatValidateRefusesAndOversizedOutput) {
    EXPECT_EQ(problemOf([] { (void)GreetingDocument{.version = 3, .text = "Hi"}.encoded(); }),
              Kind::unsupportedVersion);
    // 300 characters, each a letter under 110 combining marks: 66,300 bytes of UTF-8.
    const std::string heavy = repeat("a" + repeat("\xCC\x81", 110), 300);
    const GreetingDocument doc{.text = heavy};
    EXPECT_EQ(validateProblem(doc), std::nullopt);
    EXPECT_EQ(problemOf([&] { (void)doc.encoded(); }), Kind::tooLarge);
}

// The limit is 65,536 bytes inclusive. Checking it before parsing bounds the work that an
// oversized input can cause.
TEST(GreetingDocument, SizeLimitIsInclusiveAndCheckedBeforeParsing) {
    const std::string valid = R"({"version":1,"text":"Hi"})";
    // The short document has 25 bytes, so this adds 65,511 spaces. Trailing whitespace is legal
    // JSON and counts towards the size.
    EXPECT_EQ(GreetingDocument::decode(padded(valid, 65536)).text, "Hi");
    EXPECT_EQ(decodeProblem(padded(valid, 65537)), Kind::tooLarge);
    // Whatever they hold, larger inputs are refused by size alone.
    EXPECT_EQ(decodeProblem(std::string(65537, '[')), Kind::tooLarge);
    // Neither this nor the run of brackets is valid JSON. Parsing first would report invalid, so
    // getting tooLarge proves the order.
    EXPECT_EQ(decodeProblem(std::string(65537, '\0')), Kind::tooLarge);
    // A text just inside the limit, all of it the message.
    const std::string prefix = R"({"version":1,"text":")";
    // Subtracts the prefix and the two closing characters, so the whole input is exactly 65,536
    // bytes. It passes the size check and fails on the 300 character limit instead.
    const std::string body(65536 - prefix.size() - 2, 'a');
    EXPECT_EQ(decodeProblem(prefix + body + "\"}"), Kind::tooLong);
}
