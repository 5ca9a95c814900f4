#pragma once

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace quill {

// The user's snow settings: how much snow falls, how strong the wind is, and six switches.
struct SnowOptions {
    double intensity = 0.55;
    double wind = 0.30;
    bool accumulation = true;
    bool fallingSnow = true;
    bool christmas = false;
    bool occasionalSanta = false;
    bool dockSnow = false;
    bool bottomSnow = false;

    SnowOptions() = default;
    // Clamps intensity and wind to 0...1 (NaN becomes 0); the four other switches are off.
    SnowOptions(double intensity, double wind, bool accumulation, bool fallingSnow);

    static const std::array<SnowOptions, 3> presets;
    static const std::array<const char*, 3> names;

    bool showsEffects() const { return accumulation || fallingSnow || christmas; }
    // Intensity and wind of the preset at `index`; the switches stay. Out-of-range: unchanged.
    SnowOptions applyingPreset(int index) const;

    bool operator==(const SnowOptions&) const = default;

    // Every member, in field order.
    nlohmann::ordered_json toJson() const;
    // Throws nlohmann::json::exception when a required member is missing or a member has the
    // wrong type.
    static SnowOptions fromJson(const nlohmann::json& json);

    // The stored document's text, and its decoding (empty when it cannot be decoded).
    std::string encoded() const;
    static std::optional<SnowOptions> decoded(const std::string& text);
};

double clampUnit(double value);

}  // namespace quill
