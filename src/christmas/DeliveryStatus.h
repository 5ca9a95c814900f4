#pragma once

#include <optional>
#include <vector>

#include "christmas/ChristmasReward.h"

namespace quill {

// The present and reward state the Settings window shows.
struct DeliveryStatus {
    // Some delivery shows an unopened present.
    bool canOpen = false;
    // Revealed by the last opened present and not yet placed or saved.
    std::optional<ChristmasReward> reward;
    // Every reward won so far, in the order first won.
    std::vector<ChristmasReward> unlocked;

    bool operator==(const DeliveryStatus&) const = default;
};

}  // namespace quill
