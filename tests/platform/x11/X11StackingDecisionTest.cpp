/*
 * Checks the two halves of restacking one of our windows: stackingPlace picks a sibling and a side
 * for a decoration level, and alreadyPlaced tells whether the current stack satisfies such a
 * place. Children run from bottom to top in both. A place without a sibling means the very top for
 * `above` and the very bottom for `below`.
 */
#include <gtest/gtest.h>

#include "platform/x11/X11StackingDecision.h"

namespace quill {
namespace {

using Mode = StackPlace::Mode;

// Windows by role: 1x another program's, 2x desktop windows, 5x our snow windows, 6x our
// decoration backgrounds, 7x our edit panels.
StackingView view(std::vector<std::uint32_t> children) {
    // `ownWindows` repeats the snow and background ids and adds the panels 70 and 71, because
    // alreadyPlaced looks past all of them. Desktop windows are not ours.
    StackingView v;
    v.children = std::move(children);
    v.snowWindows = {50, 51};
    v.desktopWindows = {20, 21};
    v.backgrounds = {60, 61};
    v.ownWindows = {50, 51, 60, 61, 70, 71};
    return v;
}

TEST(X11StackingDecisionTest, EachLevelFindsItsPlaceInTheStack) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> children;
        std::uint32_t window;
        DecorationLevel level;
        StackPlace place;
    };
    // The sibling is chosen by its height in the stack, not by list order in the view: in {20, 10,
    // 21, 11, 60} the highest desktop window is 21, so 60 goes above it. Panels behind apps weigh
    // backgrounds and desktop windows together, so in {60, 20, 10, 70} window 20 wins over
    // background 60.
    const Case cases[] = {
        {"in front: under the lowest snow window",
         {10, 60, 11, 51, 50},
         60,
         DecorationLevel::inFront,
         {51, Mode::below}},
        {"in front without snow: at the top", {10, 60, 11}, 60, DecorationLevel::inFront, {std::nullopt, Mode::above}},
        {"in front panels: at the top", {10, 50, 70}, 70, DecorationLevel::inFrontInput, {std::nullopt, Mode::above}},
        {"behind apps: at the bottom", {10, 60, 11, 50}, 60, DecorationLevel::behindApps, {std::nullopt, Mode::below}},
        {"behind apps: over the highest desktop window",
         {20, 10, 21, 11, 60},
         60,
         DecorationLevel::behindApps,
         {21, Mode::above}},
        {"behind apps: a background is no place for a background",
         {60, 61, 10},
         61,
         DecorationLevel::behindApps,
         {std::nullopt, Mode::below}},
        {"behind-apps panels: over the highest background",
         {20, 60, 61, 10, 70},
         70,
         DecorationLevel::behindAppsInput,
         {61, Mode::above}},
        {"behind-apps panels: a desktop over the backgrounds counts",
         {60, 20, 10, 70},
         70,
         DecorationLevel::behindAppsInput,
         {20, Mode::above}},
        {"behind-apps panels: never beside themselves",
         {70, 10},
         70,
         DecorationLevel::behindAppsInput,
         {std::nullopt, Mode::below}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stackingPlace(c.window, c.level, view(c.children)), c.place) << c.what;
    }
}

// Only the stretch between the window and its sibling, or the end of the stack, matters. In {20,
// 61, 70, 60, 10} windows 61 and 70 are ours, so 60 counts as right above 20, whatever lies over
// it. In {20, 10, 60} window 10 belongs to another program and breaks the place.
TEST(X11StackingDecisionTest, AWindowIsInPlaceWhenOnlyOurWindowsLieBetween) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> children;
        std::uint32_t window;
        StackPlace place;
        bool placed;
    };
    // A missing window or sibling gives false, so a place that cannot be confirmed is never
    // reported as reached.
    const Case cases[] = {
        {"right over the sibling", {20, 60, 10}, 60, {20, Mode::above}, true},
        {"over the sibling past our own windows", {20, 61, 70, 60, 10}, 60, {20, Mode::above}, true},
        {"another program's window between", {20, 10, 60}, 60, {20, Mode::above}, false},
        {"under the sibling", {20, 60, 50}, 60, {20, Mode::above}, true},
        {"wrong side of the sibling", {60, 20}, 60, {20, Mode::above}, false},
        {"right under the sibling", {10, 60, 50}, 60, {50, Mode::below}, true},
        {"under the sibling past our own", {10, 60, 61, 50}, 60, {50, Mode::below}, true},
        {"a program between it and the sibling below", {60, 10, 50}, 60, {50, Mode::below}, false},
        {"over the sibling it should be under", {50, 60}, 60, {50, Mode::below}, false},
        {"at the bottom", {60, 10}, 60, {std::nullopt, Mode::below}, true},
        {"at the bottom over our own", {61, 60, 10}, 60, {std::nullopt, Mode::below}, true},
        {"not at the bottom", {10, 60}, 60, {std::nullopt, Mode::below}, false},
        {"at the top", {10, 60, 70}, 60, {std::nullopt, Mode::above}, true},
        {"not at the top", {60, 10}, 60, {std::nullopt, Mode::above}, false},
        {"the window is not stacked", {10, 20}, 60, {20, Mode::above}, false},
        {"the sibling is gone", {10, 60}, 60, {20, Mode::above}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(alreadyPlaced(c.window, c.place, view(c.children)), c.placed) << c.what;
    }
}

}  // namespace
}  // namespace quill
