#pragma once

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "platform/core/Color.h"

namespace quill {

// A snowman's dress: an optional hat, a face, a body shape and a scarf colour.
struct SnowmanStyle {
    enum class Hat { santa, beanie, topHat };
    enum class Face { cheerful, sleepy, surprised };
    enum class Body { round, tall };
    enum class Scarf { cranberry, evergreen, gold, blue };

    std::optional<Hat> hat;
    Face face = Face::cheerful;
    Body body = Body::round;
    Scarf scarf = Scarf::cranberry;

    bool operator==(const SnowmanStyle&) const = default;

    static const SnowmanStyle classic;

    static constexpr std::array<Hat, 3> allHats{Hat::santa, Hat::beanie, Hat::topHat};
    static constexpr std::array<Face, 3> allFaces{Face::cheerful, Face::sleepy, Face::surprised};
    static constexpr std::array<Body, 2> allBodies{Body::round, Body::tall};
    static constexpr std::array<Scarf, 4> allScarves{Scarf::cranberry, Scarf::evergreen, Scarf::gold, Scarf::blue};

    static Rgba color(Scarf scarf);

    // Writes "hat" (only when there is one), "face", "body", "scarf".
    nlohmann::json toJson() const;
    // Throws nlohmann::json::exception for a missing required key or a value that names no case.
    static SnowmanStyle fromJson(const nlohmann::json& json);
};

std::string_view rawValue(SnowmanStyle::Hat v);
std::string_view rawValue(SnowmanStyle::Face v);
std::string_view rawValue(SnowmanStyle::Body v);
std::string_view rawValue(SnowmanStyle::Scarf v);

// Construction from a string value: exact, case-sensitive; none for any other string.
std::optional<SnowmanStyle::Hat> hatFromRaw(std::string_view s);
std::optional<SnowmanStyle::Face> faceFromRaw(std::string_view s);
std::optional<SnowmanStyle::Body> bodyFromRaw(std::string_view s);
std::optional<SnowmanStyle::Scarf> scarfFromRaw(std::string_view s);

}  // namespace quill
