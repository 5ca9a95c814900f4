/*
 * Checks a strict layer over a JSON library: text is parsed to a value or refused without an
 * exception, and readers then hand out a member only if it has exactly the wanted kind. The plain
 * readers answer with an empty result on a mismatch, the requiring ones throw, and the optional
 * ones treat missing and null alike but still throw on a wrong kind. Parsing also limits nesting
 * depth, which the last test measures at its exact border.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/core/StrictJson.h"

using namespace quill;
using StrictJson::Json;

namespace {

// Records a failure but returns a null value so the caller can go on. A fatal assertion is not
// possible here, as it needs a function returning void.
Json parsed(const std::string& text) {
    auto j = StrictJson::parse(text);
    EXPECT_TRUE(j.has_value()) << text;
    return j.value_or(Json());
}

}  // namespace

TEST(StrictJson, ValueKindsAreExact) {
    // Each value against each reader: only its own kind answers.
    struct Case {
        const char* json;
        bool isBool, isNumber, isString, isArray;
    };
    // Nothing is converted: "1" in quotes is no number and 0 is no bool. Null and objects answer
    // none of the four readers, and 18446744073709551615, the largest unsigned 64-bit value, is
    // still a number.
    const Case cases[] = {
        {"true", true, false, false, false},  {"false", true, false, false, false},
        {"0", false, true, false, false},     {"-2.5", false, true, false, false},
        {"1e300", false, true, false, false}, {"18446744073709551615", false, true, false, false},
        {"\"1\"", false, false, true, false}, {"\"true\"", false, false, true, false},
        {"\"\"", false, false, true, false},  {"null", false, false, false, false},
        {"[]", false, false, false, true},    {"[1, \"a\"]", false, false, false, true},
        {"{}", false, false, false, false},   {"{\"a\": 1}", false, false, false, false},
    };
    for (const auto& c : cases) {
        const Json v = parsed(c.json);
        EXPECT_EQ(StrictJson::asBool(v).has_value(), c.isBool) << c.json;
        EXPECT_EQ(StrictJson::asNumber(v).has_value(), c.isNumber) << c.json;
        EXPECT_EQ(StrictJson::asString(v).has_value(), c.isString) << c.json;
        EXPECT_EQ(StrictJson::asArray(v) != nullptr, c.isArray) << c.json;
    }
    // An empty optional does not equal false, so this tells a stored false from a refused value.
    EXPECT_EQ(StrictJson::asBool(parsed("false")), false);
    EXPECT_EQ(StrictJson::asNumber(parsed("-2.5")), -2.5);
    EXPECT_EQ(StrictJson::asString(parsed("\"1\"")), "1");
    // Values built in code can hold what JSON text cannot.
    EXPECT_EQ(StrictJson::asNumber(Json(std::nan(""))), std::nullopt);
    EXPECT_EQ(StrictJson::asNumber(Json(INFINITY)), std::nullopt);
}

TEST(StrictJson, IntegersMustBeIntegralAndInRange) {
    constexpr auto lo = INT64_MIN;
    constexpr auto hi = INT64_MAX;
    struct Case {
        const char* json;
        std::int64_t min, max;
        std::optional<std::int64_t> expect;
    };
    // A double is accepted when it has no fraction, so 3.0 gives 3 and 3.5 gives nothing. The
    // upper limit is delicate: INT64_MAX turned into a double rounds up to 2^63, so a plain "not
    // greater" comparison in doubles would let 2^63 through. The lower limit, -2^63, is exact as a
    // double and must be accepted.
    const Case cases[] = {
        {"3", 0, 10, 3},
        {"3.0", 0, 10, 3},
        {"-0.0", 0, 10, 0},
        {"3.5", 0, 10, std::nullopt},
        {"0", 1, 10, std::nullopt},
        {"10", 1, 10, 10},
        {"11", 1, 10, std::nullopt},
        {"-1", 0, hi, std::nullopt},
        {"-9223372036854775808", lo, hi, lo},
        {"9223372036854775807", lo, hi, hi},
        {"9223372036854775808", lo, hi, std::nullopt},    // unsigned past the range
        {"9.2233720368547758e18", lo, hi, std::nullopt},  // 2^63 as a double
        {"-9.2233720368547758e18", lo, hi, lo},
        {"1e300", lo, hi, std::nullopt},
        {"\"3\"", lo, hi, std::nullopt},
        {"true", lo, hi, std::nullopt},
        {"null", lo, hi, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrictJson::asInteger(parsed(c.json), c.min, c.max), c.expect) << c.json;
    }
}

TEST(StrictJson, RequiredAndOptionalMembers) {
    // The member "w" holds a digit in quotes, to show that text is not read as a number, and "z"
    // is present but null.
    const Json doc = parsed(R"({"b": true, "n": 2.5, "i": 7, "s": "x", "a": [1], "z": null, "w": "7"})");
    EXPECT_TRUE(StrictJson::requireBool(doc, "b"));
    // An integer also serves as a number; the reverse fails below, where 2.5 is asked for as an
    // integer.
    EXPECT_EQ(StrictJson::requireNumber(doc, "i"), 7.0);
    EXPECT_EQ(StrictJson::requireInteger(doc, "i", 0, 10), 7);
    EXPECT_EQ(StrictJson::requireString(doc, "s"), "x");
    EXPECT_EQ(StrictJson::requireArray(doc, "a").size(), 1u);

    // Missing: out_of_range; present with another kind (null included): type_error.
    EXPECT_THROW(StrictJson::requireBool(doc, "missing"), Json::out_of_range);
    EXPECT_THROW(StrictJson::requireBool(doc, "z"), Json::type_error);
    EXPECT_THROW(StrictJson::requireNumber(doc, "w"), Json::type_error);
    EXPECT_THROW(StrictJson::requireInteger(doc, "n", 0, 10), Json::type_error);
    // The kind is right but 7 exceeds 5: a value out of its range is reported like a wrong kind,
    // not as missing.
    EXPECT_THROW(StrictJson::requireInteger(doc, "i", 0, 5), Json::type_error);
    EXPECT_THROW(StrictJson::requireString(doc, "i"), Json::type_error);
    EXPECT_THROW(StrictJson::requireArray(doc, "s"), Json::type_error);
    // An array has no named members, so "0" counts as missing and is not taken as an index.
    EXPECT_THROW(StrictJson::requireBool(parsed("[true]"), "0"), Json::out_of_range);

    // Optional: missing and null are absent; another kind still fails.
    EXPECT_EQ(StrictJson::optionalBool(doc, "missing"), std::nullopt);
    EXPECT_EQ(StrictJson::optionalBool(doc, "z"), std::nullopt);
    EXPECT_EQ(StrictJson::optionalBool(doc, "b"), true);
    EXPECT_EQ(StrictJson::optionalNumber(doc, "z"), std::nullopt);
    EXPECT_EQ(StrictJson::optionalInteger(doc, "i", 0, 10), 7);
    EXPECT_EQ(StrictJson::optionalString(doc, "s"), "x");
    // Arrays come back by pointer, so absence is a null pointer here and not an empty optional.
    EXPECT_EQ(StrictJson::optionalArray(doc, "z"), nullptr);
    EXPECT_NE(StrictJson::optionalArray(doc, "a"), nullptr);
    EXPECT_THROW(StrictJson::optionalBool(doc, "i"), Json::type_error);
    EXPECT_THROW(StrictJson::optionalNumber(doc, "w"), Json::type_error);
    EXPECT_THROW(StrictJson::optionalString(doc, "a"), Json::type_error);
    EXPECT_THROW(StrictJson::optionalArray(doc, "b"), Json::type_error);
}

TEST(StrictJson, ParseRejectsAnythingButOneStrictDocument) {
    // Most of these are things lenient parsers let through: comments, trailing commas, single
    // quotes, NaN, or more text after the document. A raw tab inside a string is refused too, as
    // JSON wants control characters escaped.
    const char* bad[] = {
        "",
        "   ",
        "{",
        "{\"a\": 1",
        "{\"a\": 1} x",
        "{\"a\": 1}{}",
        "// note\n{}",
        "{\"a\": 1,}",
        "[1, 2,]",
        "{'a': 1}",
        "NaN",
        "Infinity",
        "1e400",  // does not fit a double
        "\"\xFF\"",
        "\"\xED\xA0\x80\"",     // an encoded surrogate
        "{\"a\":\"\\uD800\"}",  // a lone surrogate escape
        "\"tab\there\"",
    };
    for (const char* text : bad) EXPECT_EQ(StrictJson::parse(text), std::nullopt) << text;
    // The length of 3 keeps the NUL, which then counts as extra content after the document.
    EXPECT_EQ(StrictJson::parse(std::string("{}\0", 3)), std::nullopt);
    // White space around the document is fine, and the result must equal what the library itself
    // makes of the compact text.
    EXPECT_EQ(StrictJson::parse(" {\"a\": [1, {\"b\": null}]}\n"), Json::parse(R"({"a":[1,{"b":null}]})"));
    // The escape has to be decoded to the character's three UTF-8 bytes.
    EXPECT_EQ(StrictJson::parse("\"\\u2603\""), Json("\xE2\x98\x83"));
}

TEST(StrictJson, NestingLimit) {
    // Wraps the inner text in the given number of levels: depth 2 with square brackets and "1"
    // gives [[1]]. Each object level needs a key, so its opening is {"k": and not a lone brace.
    auto nested = [](std::size_t depth, char open, char close, const char* inner) {
        std::string s;
        for (std::size_t i = 0; i < depth; ++i) s += open == '{' ? std::string("{\"k\":") : std::string(1, open);
        s += inner;
        for (std::size_t i = 0; i < depth; ++i) s += close;
        return s;
    };
    const auto limit = StrictJson::kMaxDepth;
    // A number adds no level of its own, so this sits exactly on the limit and the next line one
    // above it.
    EXPECT_TRUE(StrictJson::parse(nested(limit, '[', ']', "1")).has_value());
    EXPECT_FALSE(StrictJson::parse(nested(limit + 1, '[', ']', "1")).has_value());
    // The inner {} is a level itself, so limit - 1 wrappers reach the limit and limit wrappers
    // pass it.
    EXPECT_TRUE(StrictJson::parse(nested(limit - 1, '{', '}', "{}")).has_value());
    EXPECT_FALSE(StrictJson::parse(nested(limit, '{', '}', "{}")).has_value());
    // The second argument replaces the default limit: 3 + 1 levels fit into 4, 4 + 1 do not.
    EXPECT_TRUE(StrictJson::parse(nested(3, '[', ']', "[]"), 4).has_value());
    EXPECT_FALSE(StrictJson::parse(nested(4, '[', ']', "[]"), 4).has_value());
    // Siblings do not add up: depth is nesting, not count.
    std::string wide = "[";
    // Each sibling goes only two levels below the outer array, however many there are.
    for (std::size_t i = 0; i < 10 * limit; ++i) wide += "[[]],";
    wide += "[]]";
    EXPECT_TRUE(StrictJson::parse(wide).has_value());
    // Brackets inside strings are text, escaped quotes included; an escaped backslash ends nothing.
    const std::string brackets(1000, '[');
    // The second string begins with an escaped quote; a scan that took it for the end would count
    // the brackets after it as nesting.
    EXPECT_TRUE(StrictJson::parse("[\"" + brackets + "\", \"\\\"" + brackets + "\"]").has_value());
    // This string is a single escaped backslash, so the quote after it does close. The outer array
    // adds one level to limit - 1, which just fits; the next line has one more and must fail,
    // proving the brackets after the string are counted.
    EXPECT_TRUE(StrictJson::parse("[\"\\\\\", " + nested(limit - 1, '[', ']', "1") + "]").has_value());
    EXPECT_FALSE(StrictJson::parse("[\"\\\\\", " + nested(limit, '[', ']', "1") + "]").has_value());
    // Far past any stack: refused quickly, also when unterminated.
    EXPECT_FALSE(StrictJson::parse(nested(1'000'000, '[', ']', "")).has_value());
    EXPECT_FALSE(StrictJson::parse(std::string(1'000'000, '[')).has_value());
    // Objects have to hit the same limit as arrays, not just square brackets.
    EXPECT_FALSE(StrictJson::parse(nested(200'000, '{', '}', "1")).has_value());
}
