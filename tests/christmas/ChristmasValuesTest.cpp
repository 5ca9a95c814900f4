/*
 * Pins down the value types that commands and status reports are made of: the exact names of tools
 * and rewards, the equality of actions by kind and payload, the identity of commands, and the
 * default statuses. The tests build values and compare them directly, with no scene involved.
 */
#include <gtest/gtest.h>

#include "christmas/ChristmasCommand.h"
#include "christmas/ChristmasTool.h"
#include "christmas/DeliveryStatus.h"
#include "christmas/VehicleStatus.h"

using namespace quill;

TEST(ChristmasValues, ToolsAndRewardsReadOnlyTheirExactNames) {
    EXPECT_EQ(allChristmasTools, (std::array{ChristmasTool::plow, ChristmasTool::excavator}));
    EXPECT_EQ(rawValue(ChristmasTool::plow), "Snowplow");
    EXPECT_EQ(rawValue(ChristmasTool::excavator), "Excavator");
    EXPECT_EQ(allChristmasRewards,
              (std::array{ChristmasReward::snowmanKit, ChristmasReward::goldenStar, ChristmasReward::snowGlobe}));
    // These spellings are also the entries of the saved reward list, so a changed name would no
    // longer match rewards stored before.
    EXPECT_EQ(rawValue(ChristmasReward::snowmanKit), "Snowman Kit");
    EXPECT_EQ(rawValue(ChristmasReward::goldenStar), "Golden Star");
    EXPECT_EQ(rawValue(ChristmasReward::snowGlobe), "Mini Snow Globe");

    struct Case {
        const char* text;
        std::optional<ChristmasTool> tool;
        std::optional<ChristmasReward> reward;
    };
    // Matching is exact: lower case, a trailing space, the enumerator's own spelling and the empty
    // string give nothing, and a tool's name does not read as a reward.
    const Case cases[] = {
        {"Snowplow", ChristmasTool::plow, {}},
        {"Excavator", ChristmasTool::excavator, {}},
        {"snowplow", {}, {}},
        {"plow", {}, {}},
        {"Mini Snow Globe", {}, ChristmasReward::snowGlobe},
        {"Snowman Kit", {}, ChristmasReward::snowmanKit},
        {"Golden Star", {}, ChristmasReward::goldenStar},
        {"snowGlobe", {}, {}},
        {"mini snow globe", {}, {}},
        {"Mini Snow Globe ", {}, {}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(christmasToolFromRaw(c.text), c.tool) << c.text;
        EXPECT_EQ(christmasRewardFromRaw(c.text), c.reward) << c.text;
    }
}

TEST(ChristmasValues, ActionsAreEqualByKindAndPayload) {
    using A = ChristmasAction;
    const auto plow = ChristmasTool::plow;
    const auto excavator = ChristmasTool::excavator;
    EXPECT_EQ(A::move(plow, -1), A::move(plow, -1));
    EXPECT_NE(A::move(plow, -1), A::move(plow, 1));
    // Same direction, different tool: each part of the payload counts by itself.
    EXPECT_NE(A::move(plow, -1), A::move(excavator, -1));
    EXPECT_NE(A::automatic(plow), A::automatic(excavator));
    EXPECT_EQ(A::useReward(ChristmasReward::goldenStar), A::useReward(ChristmasReward::goldenStar));
    EXPECT_NE(A::useReward(ChristmasReward::goldenStar), A::useReward(ChristmasReward::snowGlobe));
    EXPECT_NE(A::placeReward(), A::saveReward());
    // The payloads are read only where the kind carries them.
    EXPECT_EQ(A::useReward(ChristmasReward::snowGlobe).reward(), ChristmasReward::snowGlobe);
    // A kind without the payload answers with an empty optional, not with a default value.
    EXPECT_EQ(A::santa().reward(), std::nullopt);
    EXPECT_EQ(A::automatic(excavator).tool(), excavator);
    EXPECT_EQ(A::move(plow, -1).direction(), -1);
    EXPECT_EQ(A::stop().tool(), std::nullopt);
}

// Each constructed command is distinct even when its action is the same, so a repeated request can
// be told from the first; a copy stays the same command.
TEST(ChristmasValues, EveryCommandIsItsOwnToken) {
    const ChristmasCommand first(ChristmasAction::santa());
    const ChristmasCommand second(ChristmasAction::santa());
    EXPECT_NE(first, second);
    EXPECT_EQ(first.action(), second.action());
    const ChristmasCommand copy = first;
    EXPECT_EQ(copy, first);
}

TEST(ChristmasValues, StatusValues) {
    EXPECT_EQ(DeliveryStatus{}, (DeliveryStatus{false, std::nullopt, {}}));
    const DeliveryStatus a{
        true, ChristmasReward::goldenStar, {ChristmasReward::snowmanKit, ChristmasReward::goldenStar}};
    DeliveryStatus b = a;
    EXPECT_EQ(a, b);
    // The same rewards in another order: the unlocked list is compared in order, so the statuses
    // differ.
    b.unlocked = {ChristmasReward::goldenStar, ChristmasReward::snowmanKit};
    EXPECT_NE(a, b);

    // Without a vehicle the status is the first row of the status table.
    EXPECT_EQ(VehicleStatus{}, (VehicleStatus{"Ready", false, false}));
}
