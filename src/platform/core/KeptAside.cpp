/*
 * Moves a held value into the defaults at most once per hold().
 */
#include "platform/core/KeptAside.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/UserDefaults.h"

namespace quill {

KeptAside::KeptAside(std::string key) : key_(std::move(key)) {}

// Defined here because unique_ptr needs the complete JSON type to delete it.
KeptAside::~KeptAside() = default;

void KeptAside::hold(nlohmann::json value) {
    if (!value.is_null()) held_ = std::make_unique<nlohmann::json>(std::move(value));
}

void KeptAside::putAway(UserDefaults& defaults) {
    if (!held_) return;
    defaults.setValue(key_, std::move(*held_));
    held_.reset();
}

}  // namespace quill
