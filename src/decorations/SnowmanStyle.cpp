/*
 * Converts a snowman's dress to and from JSON and supplies the scarf colours. Writing indexes a
 * name table with the enum value and reading searches the same table, so both directions share one
 * spelling. While reading, requiredCase() turns an unknown name into a JSON exception, so callers
 * such as GreetingDocument::decode() catch a single family of errors.
 */
#include "decorations/SnowmanStyle.h"

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/StrictJson.h"

namespace quill {

// Takes the member defaults: no hat, a cheerful face, a round body and a cranberry scarf.
const SnowmanStyle SnowmanStyle::classic{};

namespace {

// Position equals enum value: Hat::topHat is 2 and hatNames[2] is "topHat". Reordering a table or
// its enum alone would swap meanings without an error, and renaming an entry makes documents
// already written with it unreadable.
constexpr std::array<std::string_view, 3> hatNames{"santa", "beanie", "topHat"};
constexpr std::array<std::string_view, 3> faceNames{"cheerful", "sleepy", "surprised"};
constexpr std::array<std::string_view, 2> bodyNames{"round", "tall"};
constexpr std::array<std::string_view, 4> scarfNames{"cranberry", "evergreen", "gold", "blue"};

// The index of the match becomes the enum value, so "beanie" at index 1 gives Hat::beanie. E
// appears only in the result, so callers must name it; N is deduced.
template <class E, std::size_t N>
std::optional<E> fromNames(const std::array<std::string_view, N>& names, std::string_view s) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == s) return static_cast<E>(i);
    }
    return std::nullopt;
}

using Json = nlohmann::json;

template <class E>
E requiredCase(const Json& object, const char* key, std::optional<E> (*parse)(std::string_view)) {
    auto value = parse(StrictJson::requireString(object, key));
    if (!value)
        throw Json::other_error::create(501, std::string(key) + " names no case", StrictJson::member(object, key));
    return *value;
}

}  // namespace

std::string_view rawValue(SnowmanStyle::Hat v) { return hatNames[static_cast<int>(v)]; }
std::string_view rawValue(SnowmanStyle::Face v) { return faceNames[static_cast<int>(v)]; }
std::string_view rawValue(SnowmanStyle::Body v) { return bodyNames[static_cast<int>(v)]; }
std::string_view rawValue(SnowmanStyle::Scarf v) { return scarfNames[static_cast<int>(v)]; }

std::optional<SnowmanStyle::Hat> hatFromRaw(std::string_view s) { return fromNames<SnowmanStyle::Hat>(hatNames, s); }
std::optional<SnowmanStyle::Face> faceFromRaw(std::string_view s) {
    return fromNames<SnowmanStyle::Face>(faceNames, s);
}
std::optional<SnowmanStyle::Body> bodyFromRaw(std::string_view s) {
    return fromNames<SnowmanStyle::Body>(bodyNames, s);
}
std::optional<SnowmanStyle::Scarf> scarfFromRaw(std::string_view s) {
    return fromNames<SnowmanStyle::Scarf>(scarfNames, s);
}

Rgba SnowmanStyle::color(Scarf scarf) {
    switch (scarf) {
        case Scarf::cranberry:
            return {0.79, 0.16, 0.25, 1};
        case Scarf::evergreen:
            return {0.08, 0.43, 0.33, 1};
        case Scarf::gold:
            return {0.95, 0.66, 0.17, 1};
        case Scarf::blue:
            return {0.16, 0.43, 0.76, 1};
    }
    // Reached only by a value outside the enum; repeats cranberry, the default scarf.
    return {0.79, 0.16, 0.25, 1};
}

nlohmann::json SnowmanStyle::toJson() const {
    Json j = Json::object();
    // Without a hat the key is left out rather than written as null.
    if (hat) j["hat"] = std::string(rawValue(*hat));
    j["face"] = std::string(rawValue(face));
    j["body"] = std::string(rawValue(body));
    j["scarf"] = std::string(rawValue(scarf));
    return j;
}

SnowmanStyle SnowmanStyle::fromJson(const Json& json) {
    if (!json.is_object()) throw Json::type_error::create(302, "snowman style must be an object", &json);
    SnowmanStyle style;
    // This call only finds out whether a hat is given; requiredCase() reads the key again and
    // throws if the name is unknown.
    if (StrictJson::optionalString(json, "hat")) style.hat = requiredCase<Hat>(json, "hat", hatFromRaw);
    style.face = requiredCase<Face>(json, "face", faceFromRaw);
    style.body = requiredCase<Body>(json, "body", bodyFromRaw);
    style.scarf = requiredCase<Scarf>(json, "scarf", scarfFromRaw);
    return style;
}

}  // namespace quill
