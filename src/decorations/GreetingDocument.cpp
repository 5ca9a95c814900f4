#include "decorations/GreetingDocument.h"

#include <algorithm>
#include <limits>

#include "platform/core/Graphemes.h"
#include "platform/core/StrictJson.h"

namespace quill {

namespace {

using Json = nlohmann::json;
using Kind = GreetingProblem::Kind;

[[noreturn]] void refuse(Kind kind) { throw GreetingProblem(kind); }

bool isCodingKey(std::string_view key, auto const& keys) {
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

bool onlyKeys(const Json::object_t& object, auto const& keys) {
    return std::all_of(object.begin(), object.end(),
                       [&](const auto& member) { return isCodingKey(member.first, keys); });
}

// The typed document; throws Json::exception for anything its keys do not hold as documented.
GreetingDocument typedDocument(const Json& json) {
    namespace SJ = StrictJson;
    constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();
    constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
    GreetingDocument document;
    document.version = SJ::requireInteger(json, "version", int64Min, int64Max);
    document.text = SJ::requireString(json, "text");
    // An explicit null reads as missing, for the decorations as for the two others.
    if (const Json::array_t* items = SJ::optionalArray(json, "decorations")) {
        document.decorations.reserve(items->size());
        for (const Json& item : *items) document.decorations.push_back(DecorationItem::fromJson(item));
    }
    if (const Json* style = SJ::member(json, "snowman"); style && !style->is_null()) {
        document.snowman = SnowmanStyle::fromJson(*style);
    }
    document.gift = SJ::optionalBool(json, "gift").value_or(false);
    return document;
}

}  // namespace

void GreetingDocument::validate() const {
    if (version != currentVersion) refuse(Kind::unsupportedVersion);
    if (graphemeCount(text) > maxTextLength) refuse(Kind::tooLong);
    if (decorations.size() > maxDecorations) refuse(Kind::tooManyItems);
    for (const DecorationItem& item : decorations) {
        if (!item.isValid() || item.windowID || item.windowOffset) refuse(Kind::invalid);
    }
    // Checked on code points, not on characters: a NUL carrying combining marks would still cut the
    // text short wherever it meets C string handling. Ill-formed UTF-8 could not be written at all.
    if (text.find('\0') != std::string::npos || !isWellFormedUtf8(text)) refuse(Kind::invalid);
}

std::string GreetingDocument::encoded() const {
    validate();
    nlohmann::ordered_json json;
    json["version"] = version;
    json["text"] = text;
    json["decorations"] = nlohmann::ordered_json::array();
    for (const DecorationItem& item : decorations) json["decorations"].push_back(item.toJson());
    if (snowman) json["snowman"] = snowman->toJson();
    json["gift"] = gift;
    std::string bytes = json.dump();
    if (bytes.size() > maxBytes) refuse(Kind::tooLarge);
    return bytes;
}

GreetingDocument GreetingDocument::decode(std::string_view bytes) {
    // Before any parsing: the size alone decides.
    if (bytes.size() > maxBytes) refuse(Kind::tooLarge);
    // The parser refuses nesting deeper than a few dozen levels, so no input can exhaust the stack.
    const std::optional<Json> json = StrictJson::parse(bytes);
    if (!json) refuse(Kind::invalid);
    const Json::object_t* object = StrictJson::asObject(*json);
    if (!object || !onlyKeys(*object, codingKeys)) refuse(Kind::invalid);
    if (const Json* items = StrictJson::member(*json, "decorations")) {
        // Only an array of objects is checked here; anything else fails the typed decoding below.
        if (const Json::array_t* list = StrictJson::asArray(*items);
            list && std::all_of(list->begin(), list->end(), [](const Json& i) { return i.is_object(); })) {
            for (const Json& item : *list) {
                if (!onlyKeys(*StrictJson::asObject(item), DecorationItem::codingKeys)) refuse(Kind::invalid);
            }
        }
    }
    GreetingDocument document;
    try {
        document = typedDocument(*json);
    } catch (const Json::exception&) {
        refuse(Kind::invalid);
    }
    document.validate();
    return document;
}

}  // namespace quill
