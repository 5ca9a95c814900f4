/*
 * Gives the three rewards their text and finds a reward from text by comparing against that same
 * switch, so both directions share one spelling.
 */
#include "christmas/ChristmasReward.h"

namespace quill {

std::string_view rawValue(ChristmasReward reward) {
    switch (reward) {
        case ChristmasReward::snowmanKit:
            return "Snowman Kit";
        case ChristmasReward::goldenStar:
            return "Golden Star";
        case ChristmasReward::snowGlobe:
            return "Mini Snow Globe";
    }
    // A value outside the enumerators ends here with empty text.
    return {};
}

std::optional<ChristmasReward> christmasRewardFromRaw(std::string_view text) {
    for (ChristmasReward reward : allChristmasRewards) {
        if (rawValue(reward) == text) return reward;
    }
    return std::nullopt;
}

}  // namespace quill
