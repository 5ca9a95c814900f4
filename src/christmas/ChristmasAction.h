#pragma once

#include <optional>

#include "christmas/ChristmasReward.h"
#include "christmas/ChristmasTool.h"

namespace quill {

// One of the twelve Christmas commands. Built only through the named constructors, so the payload
// fields of other kinds stay at their defaults and equality means same kind, equal payloads.
class ChristmasAction {
public:
    enum class Kind {
        useReward,
        move,
        automatic,
        santa,
        delivery,
        openPresent,
        placeReward,
        saveReward,
        scoop,
        dump,
        stop,
        resetVehicle,
    };

    // Puts an unlocked reward on the display again.
    static ChristmasAction useReward(ChristmasReward reward) { return {Kind::useReward, reward, {}, 0}; }
    // One cell along the target window: a negative direction to the left, else to the right.
    static ChristmasAction move(ChristmasTool tool, int direction) { return {Kind::move, {}, tool, direction}; }
    static ChristmasAction automatic(ChristmasTool tool) { return {Kind::automatic, {}, tool, 0}; }
    static ChristmasAction santa() { return Kind::santa; }
    static ChristmasAction delivery() { return Kind::delivery; }
    static ChristmasAction openPresent() { return Kind::openPresent; }
    static ChristmasAction placeReward() { return Kind::placeReward; }
    static ChristmasAction saveReward() { return Kind::saveReward; }
    static ChristmasAction scoop() { return Kind::scoop; }
    static ChristmasAction dump() { return Kind::dump; }
    static ChristmasAction stop() { return Kind::stop; }
    static ChristmasAction resetVehicle() { return Kind::resetVehicle; }

    Kind kind() const { return kind_; }
    // The payloads, present only for the kinds that carry them.
    std::optional<ChristmasReward> reward() const { return reward_; }
    std::optional<ChristmasTool> tool() const { return tool_; }
    int direction() const { return direction_; }

    bool operator==(const ChristmasAction&) const = default;

private:
    ChristmasAction(Kind kind) : kind_(kind) {}
    ChristmasAction(Kind kind, std::optional<ChristmasReward> reward, std::optional<ChristmasTool> tool, int direction)
        : kind_(kind), reward_(reward), tool_(tool), direction_(direction) {}

    Kind kind_;
    std::optional<ChristmasReward> reward_;
    std::optional<ChristmasTool> tool_;
    int direction_ = 0;
};

}  // namespace quill
