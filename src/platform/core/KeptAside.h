#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/UserDefaults.h"

namespace quill {

// A stored value that loading could not read in full (hand-edited, another kind, a newer
// version's), held as it was found so that the first write replacing it does not lose it.
class KeptAside {
public:
    explicit KeptAside(std::string key) : key_(std::move(key)) {}

    // A null holds nothing to keep, and keeping it would replace a copy kept aside earlier.
    void hold(nlohmann::json value) {
        if (!value.is_null()) held_ = std::move(value);
    }

    // Call right before the write that replaces the original: puts it, unchanged, under the
    // aside key, once; later writes find nothing held.
    void putAway(UserDefaults& defaults) {
        if (!held_) return;
        defaults.setValue(key_, std::move(*held_));
        held_.reset();
    }

private:
    std::string key_;
    std::optional<nlohmann::json> held_;
};

}  // namespace quill
