/*
 * Turns a decoration item into JSON and back, and tests its values against fixed limits. Reading
 * and testing are separate steps: fromJson refuses what it cannot read but lets out-of-range sizes
 * and positions through, so a caller that needs usable values must call isValid afterwards. A
 * refusal is thrown as a JSON library exception, so a caller reading many items can catch one type
 * per element.
 */
#include "decorations/DecorationItem.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Graphemes.h"
#include "platform/core/StrictJson.h"

namespace quill {

namespace {

using Json = nlohmann::json;

bool within(double value, double lo, double hi) { return std::isfinite(value) && lo <= value && value <= hi; }

// The stored text must survive the encoder, which refuses ill-formed UTF-8.
bool isWellFormedText(const std::string& s) {
    // A trial dump is the test: the library's default error handling throws on ill-formed UTF-8,
    // and the result is discarded.
    try {
        (void)Json(s).dump();
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}

[[noreturn]] void fail(const Json& value, const std::string& why) { throw Json::other_error::create(501, why, &value); }

}  // namespace

const std::array<std::string_view, 16> DecorationItem::codingKeys{
    "id",    "kind", "displayIndex", "displayID", "x",          "y",           "windowID", "windowOffset",
    "scale", "span", "sag",          "twinkles",  "treeLights", "treeBaubles", "treeStar", "delivered",
};

bool DecorationItem::isValid() const {
    if (!within(x, 0, 1) || !within(y, 0, 1)) return false;
    if (displayIndex < 0 || displayIndex > maxDisplayIndex) return false;
    if (!within(scale, minScale, maxScale)) return false;
    if (!within(span, minSpan, maxSpan)) return false;
    if (!within(sag, minSag, maxSag)) return false;
    if (windowOffset && !std::isfinite(*windowOffset)) return false;
    // An absent identifier is valid, an empty one is not. The text is proved well formed before
    // its characters are counted; 128 characters pass and 129 fail.
    if (displayID) {
        if (displayID->empty() || !isWellFormedText(*displayID)) return false;
        if (graphemeCount(*displayID) > maxDisplayIDLength) return false;
    }
    return true;
}

nlohmann::ordered_json DecorationItem::toJson() const {
    // The item is written as it stands, valid or not. Ill-formed text in displayID is accepted
    // here and only makes a later dump throw.
    nlohmann::ordered_json j;
    j["id"] = id.string();
    j["kind"] = std::string(rawValue(kind));
    j["displayIndex"] = displayIndex;
    if (displayID) j["displayID"] = *displayID;
    j["x"] = x;
    j["y"] = y;
    if (windowID) j["windowID"] = *windowID;
    if (windowOffset) j["windowOffset"] = *windowOffset;
    j["scale"] = scale;
    j["span"] = span;
    j["sag"] = sag;
    j["twinkles"] = twinkles;
    j["treeLights"] = treeLights;
    j["treeBaubles"] = treeBaubles;
    j["treeStar"] = treeStar;
    j["delivered"] = delivered;
    return j;
}

DecorationItem DecorationItem::fromJson(const Json& json) {
    namespace SJ = StrictJson;
    if (!json.is_object()) fail(json, "a decoration must be an object");

    // Giving id here skips the member's default, a random draw that the parsed id would replace.
    DecorationItem item{.id = Uuid{}};
    const std::string idText = SJ::requireString(json, "id");
    const auto id = Uuid::parse(idText);
    if (!id) fail(json, "id is no UUID");
    item.id = *id;
    const auto kind = decorationKindFromRaw(SJ::requireString(json, "kind"));
    if (!kind) fail(json, "kind names no decoration");
    item.kind = *kind;

    constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();
    constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
    // The full 64-bit range is accepted, so displayIndex 40 reads without error and isValid
    // refuses it later against the limit of 31.
    item.displayIndex = SJ::optionalInteger(json, "displayIndex", int64Min, int64Max).value_or(0);
    item.displayID = SJ::optionalString(json, "displayID");
    item.x = SJ::requireNumber(json, "x");
    item.y = SJ::requireNumber(json, "y");
    // The range check makes the narrowing cast below lossless.
    if (auto w = SJ::optionalInteger(json, "windowID", 0, std::numeric_limits<std::uint32_t>::max())) {
        item.windowID = static_cast<std::uint32_t>(*w);
    }
    item.windowOffset = SJ::optionalNumber(json, "windowOffset");
    // Absent keys from here on take the same values as the member defaults in the header, so the
    // two sets must change together.
    item.scale = SJ::optionalNumber(json, "scale").value_or(1);
    item.presentationScale = 1;
    item.span = SJ::optionalNumber(json, "span").value_or(180);
    item.sag = SJ::optionalNumber(json, "sag").value_or(20);
    item.twinkles = SJ::optionalBool(json, "twinkles").value_or(false);
    item.treeLights = SJ::optionalBool(json, "treeLights").value_or(true);
    item.treeBaubles = SJ::optionalBool(json, "treeBaubles").value_or(true);
    item.treeStar = SJ::optionalBool(json, "treeStar").value_or(true);
    item.delivered = SJ::optionalBool(json, "delivered").value_or(false);
    return item;
}

bool hasOwnMotion(const DecorationItem& item, double globeTime) {
    switch (item.kind) {
        case DecorationKind::lights:
            return item.twinkles;
        case DecorationKind::candle:
        case DecorationKind::cocoa:
        case DecorationKind::boat:
            return true;
        case DecorationKind::snowGlobe:
            return globeTime > 0;
        default:
            return false;
    }
}

}  // namespace quill
