/*
 * Checks the observable fields of SettingsState and the identity of PreviewReplay tokens. Both
 * rest on one rule: a repeated request still counts, so writes notify without comparing and two
 * replays of the same effect differ.
 */
#include <gtest/gtest.h>

#include "settings/SettingsState.h"

using namespace quill;

TEST(SettingsState, StartsIdle) {
    SettingsState state;
    EXPECT_EQ(state.replay.get(), std::nullopt);
    EXPECT_FALSE(state.snowPlay.get());
    EXPECT_FALSE(state.canPlay.get());
    EXPECT_FALSE(state.desktopRunning.get());
    EXPECT_FALSE(state.showWindowChoices.get());
    EXPECT_EQ(state.christmasMessage.get(), std::nullopt);
    EXPECT_FALSE(state.dockVisible.get());
}

TEST(SettingsState, EveryWriteNotifiesEvenWhenEqual) {
    SettingsState state;
    // Ten writes follow. The second tab write and the false values for snowPlay and dockVisible
    // change nothing, yet each must count.
    int changes = 0;
    auto connection = state.changed.connect([&] { ++changes; });
    state.tab = SettingsTab::christmas;
    state.tab = SettingsTab::christmas;
    state.replay = PreviewReplay(PreviewEffect::gust);
    state.snowPlay = false;
    state.canPlay = true;
    state.desktopRunning = true;
    state.showWindowChoices = true;
    state.christmasMessage = std::string("Resume snow to use Christmas effects on the desktop.");
    state.christmasMessage = std::nullopt;
    state.dockVisible = false;
    EXPECT_EQ(changes, 10);
    EXPECT_EQ(state.tab.get(), SettingsTab::christmas);
}

TEST(PreviewReplay, EachRequestIsItsOwnValue) {
    const PreviewReplay first(PreviewEffect::slide);
    const PreviewReplay second(PreviewEffect::slide);
    EXPECT_NE(first, second);
    // Copies keep the identity, so passing a token around does not make it a new request.
    EXPECT_EQ(first, PreviewReplay(first));

    // The preview plays every token it has not seen, also a repeated press of one button.
    SettingsState state;
    std::vector<PreviewReplay> played;
    auto connection = state.replay.onChange([&](const std::optional<PreviewReplay>& r) {
        // Skips a token equal to the last one played. Both tokens here carry slide, so comparing
        // effects alone would leave played with one entry instead of two.
        if (r && (played.empty() || played.back() != *r)) played.push_back(*r);
    });
    state.replay = first;
    state.replay = second;
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].effect, PreviewEffect::slide);
}
