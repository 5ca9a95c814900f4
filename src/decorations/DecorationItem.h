#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "decorations/DecorationKind.h"
#include "platform/core/Uuid.h"

namespace quill {

// One placed decoration: what it is, where it sits (fractions of a display, or an offset along a
// window's top edge), its size and its trimmings. Build one with designated initializers, giving
// at least the kind: {.kind = DecorationKind::tree}. Every default-constructed item draws a new id.
struct DecorationItem {
    static constexpr std::int64_t maxDisplayIndex = 31;
    static constexpr std::size_t maxDisplayIDLength = 128;
    static constexpr double minScale = 0.35;
    static constexpr double maxScale = 2.5;
    static constexpr double minSpan = 60;
    static constexpr double maxSpan = 1200;
    static constexpr double minSag = 0;
    static constexpr double maxSag = 100;

    Uuid id = Uuid::random();
    DecorationKind kind = DecorationKind::tree;
    std::int64_t displayIndex = 0;
    // The display's identifier, counted in user-perceived characters.
    std::optional<std::string> displayID = std::nullopt;
    double x = 0.5;
    double y = 0.75;
    std::optional<std::uint32_t> windowID = std::nullopt;
    // Points from the window's left edge to the anchor; none means the window's middle.
    std::optional<double> windowOffset = std::nullopt;
    double scale = 1;
    // Drawing factor of the studio's reduced copies; never stored.
    double presentationScale = 1;
    double span = 180;
    double sag = 20;
    bool twinkles = false;
    bool treeLights = true;
    bool treeBaubles = true;
    bool treeStar = true;
    bool delivered = false;

    // Field by field, presentationScale included; a NaN field makes items unequal.
    bool operator==(const DecorationItem&) const = default;

    bool isValid() const;

    // The stored form: every key but the absent optionals, in field order; presentationScale is
    // never written.
    nlohmann::ordered_json toJson() const;
    // Throws nlohmann::json::exception for a missing required key (or null), a value of the wrong
    // JSON type, an integer out of range, an unknown kind or a text that is no UUID. Validity is not
    // tested here.
    static DecorationItem fromJson(const nlohmann::json& json);

    // The 16 stored keys, in field order.
    static const std::array<std::string_view, 16> codingKeys;
};

// Whether a decoration's picture changes with the clock alone while motion is allowed, sway aside:
// a twinkling string, a shaken globe and the kinds with motions of their own.
bool hasOwnMotion(const DecorationItem& item, double globeTime);

}  // namespace quill
