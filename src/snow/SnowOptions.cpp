#include "snow/SnowOptions.h"

#include <cmath>

#include "platform/core/StrictJson.h"

namespace quill {

double clampUnit(double value) {
    if (!(value > 0)) return 0;  // NaN becomes 0
    return value > 1 ? 1 : value;
}

SnowOptions::SnowOptions(double intensity, double wind, bool accumulation, bool fallingSnow)
    : intensity(clampUnit(intensity)), wind(clampUnit(wind)), accumulation(accumulation), fallingSnow(fallingSnow) {}

const std::array<SnowOptions, 3> SnowOptions::presets = {
    SnowOptions(0.26, 0.15, true, true),
    SnowOptions(0.55, 0.30, true, true),
    SnowOptions(0.92, 0.62, true, true),
};

const std::array<const char*, 3> SnowOptions::names = {"Flurries", "Snowfall", "Heavy Snow"};

SnowOptions SnowOptions::applyingPreset(int index) const {
    if (index < 0 || index >= static_cast<int>(presets.size())) return *this;
    SnowOptions copy = *this;
    copy.intensity = presets[index].intensity;
    copy.wind = presets[index].wind;
    return copy;
}

nlohmann::ordered_json SnowOptions::toJson() const {
    // Ordered, so the stored text keeps the field order. JSON has no NaN: write such a value as 0.
    nlohmann::ordered_json j;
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

const Json& member(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) throw Json::out_of_range::create(403, std::string("key '") + key + "' not found", &object);
    return *it;
}

double requiredNumber(const Json& object, const char* key) {
    const Json& v = member(object, key);
    if (!v.is_number()) throw Json::type_error::create(302, std::string(key) + " must be a number", &v);
    return v.get<double>();
}

bool requiredBool(const Json& object, const char* key) {
    const Json& v = member(object, key);
    if (!v.is_boolean()) throw Json::type_error::create(302, std::string(key) + " must be a Boolean", &v);
    return v.get<bool>();
}

bool optionalBool(const Json& object, const char* key, bool fallback) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    if (!it->is_boolean()) throw Json::type_error::create(302, std::string(key) + " must be a Boolean", &*it);
    return it->get<bool>();
}

}  // namespace

SnowOptions SnowOptions::fromJson(const Json& json) {
    if (!json.is_object()) throw Json::type_error::create(302, "snow options must be an object", &json);
    SnowOptions o;
    o.intensity = requiredNumber(json, "intensity");
    o.wind = requiredNumber(json, "wind");
    o.accumulation = requiredBool(json, "accumulation");
    o.fallingSnow = optionalBool(json, "fallingSnow", true);
    o.christmas = optionalBool(json, "christmas", false);
    o.occasionalSanta = optionalBool(json, "occasionalSanta", false);
    o.dockSnow = optionalBool(json, "dockSnow", false);
    o.bottomSnow = optionalBool(json, "bottomSnow", false);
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
