#pragma once

#include <optional>

#include "christmas/ChristmasReward.h"
#include "platform/core/Geometry.h"

namespace quill {

// One delivery of a light string and a present to a display, timed from the sleigh setting out.
struct ChristmasDelivery {
    // The sleigh throws the light string.
    static constexpr double toss = 3;
    // The thrown string hangs in place.
    static constexpr double lightsReady = 4.8;
    // The present starts to fall.
    static constexpr double giftRelease = 5.12;
    // The present has landed.
    static constexpr double landed = 6.9;
    // The age stops growing here: the delivery is settled.
    static constexpr double settledAge = 8;

    Rect display;
    double age = 0;
    // An unopened present lies at the landing point.
    bool hasPresent = false;
    bool hasLights = true;
    // The opened present's reward, waiting to be placed or saved.
    std::optional<ChristmasReward> revealed;
    // The reward placed from this delivery.
    std::optional<ChristmasReward> placed;

    bool operator==(const ChristmasDelivery&) const = default;

    // A delivery already at its final age that brought no light string and shows no present.
    static ChristmasDelivery settled(const Rect& display) {
        ChristmasDelivery d;
        d.display = display;
        d.age = settledAge;
        d.hasLights = false;
        return d;
    }
};

}  // namespace quill
