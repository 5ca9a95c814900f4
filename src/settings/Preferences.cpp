#include "settings/Preferences.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/StrictJson.h"

namespace quill {

struct Preferences::Loaded {
    SnowOptions options = SnowOptions::presets[1];
    nlohmann::json unknownMembers = nlohmann::json::object();
    std::optional<nlohmann::json> unreadable;
};

Preferences::Loaded Preferences::load(const UserDefaults& defaults) {
    Loaded loaded;
    auto stored = defaults.value(kOptionsKey);
    if (!stored) return loaded;
    std::optional<nlohmann::json> parsed;
    if (stored->is_string()) parsed = StrictJson::parse(stored->get_ref<const std::string&>());
    std::optional<SnowOptions> read;
    try {
        if (parsed) read = SnowOptions::fromJson(*parsed);
    } catch (const nlohmann::json::exception&) {
    }
    if (!read) {
        // Not ours to read, but not ours to lose either.
        loaded.unreadable = std::move(*stored);
        return loaded;
    }
    loaded.options = *read;
    // Unknown: whatever this version does not write itself.
    const nlohmann::ordered_json ours = read->toJson();
    for (auto& [name, member] : parsed->items()) {
        if (!ours.contains(name)) loaded.unknownMembers[name] = member;
    }
    return loaded;
}

Preferences::Preferences(UserDefaults& defaults) : Preferences(defaults, load(defaults)) {}

Preferences::Preferences(UserDefaults& defaults, Loaded loaded)
    : defaults_(defaults),
      unknownMembers_(std::make_unique<nlohmann::json>(std::move(loaded.unknownMembers))),
      options_(loaded.options) {
    if (loaded.unreadable) unreadable_.hold(std::move(*loaded.unreadable));
}

Preferences::~Preferences() = default;

void Preferences::setOptions(SnowOptions value) {
    options_.set(value);
    store();
}

void Preferences::update(const std::function<void(SnowOptions&)>& change) {
    SnowOptions value = options_.get();
    change(value);
    setOptions(value);
}

void Preferences::store() {
    // The current value, not the one this write started with: an observer may have assigned a
    // newer one meanwhile, and that one must be what stays stored.
    std::string text;
    try {
        // Our members first, in field order; a newer version's follow unchanged.
        nlohmann::ordered_json json = options_.get().toJson();
        for (const auto& [name, member] : unknownMembers_->items()) {
            if (!json.contains(name)) json[name] = member;
        }
        text = json.dump();
    } catch (...) {
        return;  // the entry keeps its previous content
    }
    unreadable_.putAway(defaults_);
    defaults_.setData(kOptionsKey, text);
}

}  // namespace quill
