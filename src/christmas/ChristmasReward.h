#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quill {

// What an opened present yields. The declaration order is the order presents yield them; the
// raw value is both the label shown and the stored form.
enum class ChristmasReward { snowmanKit, goldenStar, snowGlobe };

inline constexpr std::array<ChristmasReward, 3> allChristmasRewards{
    ChristmasReward::snowmanKit, ChristmasReward::goldenStar, ChristmasReward::snowGlobe};

std::string_view rawValue(ChristmasReward reward);
// Exact and case-sensitive; none for any other text.
std::optional<ChristmasReward> christmasRewardFromRaw(std::string_view text);

}  // namespace quill
