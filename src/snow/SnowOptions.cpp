/*
 * Keeps the snow settings in range, applies presets to them and turns them into JSON text and
 * back. Decoding parses the text, then fromJson reads and clamps the members; failure of either
 * step yields an empty result. Fields assigned directly bypass the clamp, so toJson guards against
 * non-finite numbers itself.
 */
#include "snow/SnowOptions.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/StrictJson.h"

namespace quill {

double clampUnit(double value) {
    if (!(value > 0)) return 0;  // NaN becomes 0
    return value > 1 ? 1 : value;
}

SnowOptions::SnowOptions(double intensity, double wind, bool accumulation, bool fallingSnow)
    : intensity(clampUnit(intensity)), wind(clampUnit(wind)), accumulation(accumulation), fallingSnow(fallingSnow) {}

// Index 1 holds the same intensity and wind as the member defaults.
const std::array<SnowOptions, 3> SnowOptions::presets = {
    SnowOptions(0.26, 0.15, true, true),
    SnowOptions(0.55, 0.30, true, true),
    SnowOptions(0.92, 0.62, true, true),
};

const std::array<const char*, 3> SnowOptions::names = {"Flurries", "Snowfall", "Heavy Snow"};

SnowOptions SnowOptions::applyingPreset(int index) const {
    if (index < 0 || index >= static_cast<int>(presets.size())) return *this;
    // Starting from a copy keeps the current switches; the preset's own are ignored.
    SnowOptions copy = *this;
    copy.intensity = presets[index].intensity;
    copy.wind = presets[index].wind;
    return copy;
}

nlohmann::ordered_json SnowOptions::toJson() const {
    // Ordered, so the stored text keeps the field order. JSON has no NaN: write such a value as 0.
    nlohmann::ordered_json j;
    // Infinity is written as 0 too, although clampUnit would make it 1.
    j["intensity"] = std::isfinite(intensity) ? intensity : 0.0;
    j["wind"] = std::isfinite(wind) ? wind : 0.0;
    j["accumulation"] = accumulation;
    j["fallingSnow"] = fallingSnow;
    j["christmas"] = christmas;
    j["occasionalSanta"] = occasionalSanta;
    j["dockSnow"] = dockSnow;
    j["bottomSnow"] = bottomSnow;
    return j;
}

namespace {

using Json = nlohmann::json;

}  // namespace

SnowOptions SnowOptions::fromJson(const Json& json) {
    // Thrown as a JSON exception so that decoded catches it and returns empty.
    if (!json.is_object()) throw Json::type_error::create(302, "snow options must be an object", &json);
    SnowOptions o;
    o.intensity = StrictJson::requireNumber(json, "intensity");
    o.wind = StrictJson::requireNumber(json, "wind");
    o.accumulation = StrictJson::requireBool(json, "accumulation");
    // The optional members fall back to the member defaults, so text that lacks them still loads.
    o.fallingSnow = StrictJson::optionalBool(json, "fallingSnow").value_or(true);
    o.christmas = StrictJson::optionalBool(json, "christmas").value_or(false);
    o.occasionalSanta = StrictJson::optionalBool(json, "occasionalSanta").value_or(false);
    o.dockSnow = StrictJson::optionalBool(json, "dockSnow").value_or(false);
    o.bottomSnow = StrictJson::optionalBool(json, "bottomSnow").value_or(false);
    // Out-of-range numbers are corrected, not rejected: a stored 1.7 loads as 1.
    o.intensity = clampUnit(o.intensity);
    o.wind = clampUnit(o.wind);
    return o;
}

std::string SnowOptions::encoded() const { return toJson().dump(); }

std::optional<SnowOptions> SnowOptions::decoded(const std::string& text) {
    const auto json = StrictJson::parse(text);
    if (!json) return std::nullopt;
    try {
        return fromJson(*json);
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

}  // namespace quill
