#include "settings/Preferences.h"

namespace quill {

namespace {

SnowOptions loadOptions(const UserDefaults& defaults) {
    if (auto data = defaults.data(Preferences::kOptionsKey)) {
        if (auto decoded = SnowOptions::decoded(*data)) return *decoded;
    }
    return SnowOptions::presets[1];
}

}  // namespace

Preferences::Preferences(UserDefaults& defaults) : defaults_(defaults), options_(loadOptions(defaults)) {}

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
        text = options_.get().encoded();
    } catch (...) {
        return;  // the entry keeps its previous content
    }
    defaults_.setData(kOptionsKey, text);
}

}  // namespace quill
