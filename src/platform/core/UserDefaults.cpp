/*
 * Keeps settings as JSON values in one in-memory map and hands out copies by kind. The getters
 * look the key up through find and answer nothing for a missing key or another kind. The setters
 * go through store, which writes the map first and then calls didChange, so an override of that
 * hook already sees the new value.
 */
#include "platform/core/UserDefaults.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace quill {

UserDefaults::UserDefaults() = default;
UserDefaults::~UserDefaults() = default;

// True also for a value of an unexpected kind, so a typed getter may still answer nothing.
bool UserDefaults::contains(const std::string& key) const { return values_.contains(key); }

// The pointer leads into the map and holds only until the key is erased, so the public getters
// copy from it.
const nlohmann::json* UserDefaults::find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::optional<bool> UserDefaults::boolValue(const std::string& key) const {
    const auto* v = find(key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<std::int64_t> UserDefaults::integerValue(const std::string& key) const {
    const auto* v = find(key);
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->get<std::int64_t>();
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    // A floating-point number ends here: a stored 2.0 is absent as an integer, not cut to 2.
    return std::nullopt;
}

std::optional<double> UserDefaults::doubleValue(const std::string& key) const {
    const auto* v = find(key);
    // Integers count as numbers here, so a stored 3 reads as 3.0.
    if (!v || !v->is_number()) return std::nullopt;
    const double d = v->get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<std::string> UserDefaults::stringValue(const std::string& key) const {
    const auto* v = find(key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<std::vector<std::string>> UserDefaults::stringArray(const std::string& key) const {
    const auto* v = find(key);
    if (!v || !v->is_array()) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(v->size());
    for (const auto& e : *v) {
        // One element of another kind drops the whole list: ["a", 1] gives nothing, while [] gives
        // an empty list.
        if (!e.is_string()) return std::nullopt;
        out.push_back(e.get<std::string>());
    }
    return out;
}

std::optional<std::string> UserDefaults::data(const std::string& key) const { return stringValue(key); }

std::optional<nlohmann::json> UserDefaults::value(const std::string& key) const {
    const auto* v = find(key);
    if (!v) return std::nullopt;
    return *v;
}

void UserDefaults::store(const std::string& key, nlohmann::json value) {
    values_[key] = std::move(value);
    didChange();
}

void UserDefaults::setBool(const std::string& key, bool value) { store(key, value); }
void UserDefaults::setInteger(const std::string& key, std::int64_t value) { store(key, value); }
void UserDefaults::setDouble(const std::string& key, double value) {
    // JSON has no NaN or infinity; such a value would come back as null.
    store(key, std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(0.0));
}
void UserDefaults::setString(const std::string& key, const std::string& value) { store(key, value); }
void UserDefaults::setStringArray(const std::string& key, const std::vector<std::string>& value) { store(key, value); }
void UserDefaults::setData(const std::string& key, const std::string& value) { store(key, value); }
void UserDefaults::setValue(const std::string& key, nlohmann::json value) { store(key, std::move(value)); }

void UserDefaults::remove(const std::string& key) {
    // Removing an absent key changes nothing and so does not call didChange.
    if (values_.erase(key) > 0) didChange();
}

}  // namespace quill
