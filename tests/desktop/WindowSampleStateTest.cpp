/*
 * Follows the state that turns successive ledge samples into scene updates and remembers which ids
 * that are off screen still keep their snowmen. Each apply call passes the new ledges, the
 * previous ones, the ids worth keeping, the latest all-windows answer, the Dock snow setting, the
 * capture time and the current time. The state carries the last capture time, the retained ids and
 * the time of the next consultation from call to call, so the order of calls within a test
 * matters. The outcome holds an optional update and a flag asking for a new all-windows read.
 */
#include <gtest/gtest.h>

#include "desktop/WindowSampleState.h"

namespace quill {
namespace {

using Update = WindowSampleState::LedgeUpdate;
using Outcome = WindowSampleState::Outcome;
using Sample = WindowGeometryReader::Sample;

Ledge ledge(LedgeID id, double x = 100) {
    return Ledge{id, {x, 200, 400, 300}, {{x + 10, x + 390}}, {}, false, false, {}};
}

// An all-windows answer naming these windows (std::nullopt: a list that could not be read).
std::optional<Sample> allWindows(std::optional<std::vector<std::uint32_t>> numbers) {
    Sample s;
    if (numbers) {
        // Creating the list before filling it keeps an empty answer distinct from one that could
        // not be read.
        s.reading.entries.emplace();
        for (auto n : *numbers) {
            WindowListEntry e;
            e.number = n;
            s.reading.entries->push_back(e);
        }
    }
    return s;
}

TEST(WindowSampleStateTest, FirstSampleUsesTheDefaultIntervalAndNeverSheds) {
    WindowSampleState state;
    const std::vector<Ledge> ledges{ledge(5)};
    // With no earlier capture there is nothing to subtract from, so the interval is 0.11 and the
    // update's last flag stays false.
    EXPECT_EQ(state.apply(ledges, {}, {}, std::nullopt, false, 10.0, 100.0), (Outcome{Update{0.11, {}, false}, false}));
    EXPECT_EQ(state.previousGeometry, 10.0);

    const std::vector<Ledge> moved{ledge(5, 130)};
    // The interval comes from the capture times, 10.25 - 10.0 = 0.25, not from the clock's 0.3.
    // Quarters and eighths are exact in binary, so these comparisons need no tolerance.
    EXPECT_EQ(state.apply(moved, ledges, {}, std::nullopt, false, 10.25, 100.3),
              (Outcome{Update{0.25, {}, true}, false}));
    EXPECT_EQ(state.previousGeometry, 10.25);
}

TEST(WindowSampleStateTest, QuietSampleLeavesTheSceneAloneButAdvancesTheCaptureTime) {
    WindowSampleState state;
    state.previousGeometry = 10.0;
    const std::vector<Ledge> ledges{ledge(5)};
    EXPECT_EQ(state.apply(ledges, ledges, {5}, std::nullopt, false, 10.125, 100.0), Outcome{});
    // The capture time moves on even without an update; otherwise the next interval would also
    // include the quiet sample's time.
    EXPECT_EQ(state.previousGeometry, 10.125);

    // With something retained the sample stays quiet only until the next consultation is due.
    state.retainedWindows = {8};
    state.hiddenWindowTick = 100.5;
    EXPECT_EQ(state.apply(ledges, ledges, {5, 8}, allWindows({{8}}), false, 10.25, 100.4), Outcome{});
    // The time limit is inclusive: 100.5 is due, 100.4 was not. The next consultation is then set
    // half a second after this one, at 101.0.
    EXPECT_EQ(state.apply(ledges, ledges, {5, 8}, allWindows({{8}}), false, 10.375, 100.5),
              (Outcome{Update{0.125, {8}, true}, true}));
    EXPECT_DOUBLE_EQ(state.hiddenWindowTick, 101.0);
}

struct Consultation {
    const char* name;
    std::set<LedgeID> retainedBefore;
    std::optional<Sample> answer;
    bool dockSnow;
    std::set<LedgeID> retainedAfter;
};

TEST(WindowSampleStateTest, ConsultationKeepsWhatTheAllWindowsListStillNames) {
    // Window 5 is on screen; 7 (minimised), 8 (closed) and the synthetic ids carry snowmen.
    const LedgeID dock = Ledge::dockID, bottom = Ledge::screenBottomID(0), seventeenth = Ledge::screenBottomID(16);
    // Of these six, only 5 is on screen in the cases below, so the other five have to be confirmed
    // or dropped.
    const std::set<LedgeID> wanted{5, 7, 8, dock, bottom, seventeenth};
    const Consultation cases[] = {
        {"no answer yet in this run: kept unchecked", {}, std::nullopt, false, {7, 8, dock, bottom, seventeenth}},
        {"answer names the minimised window only", {}, allWindows({{5, 7}}), false, {7}},
        {"empty answer keeps nothing", {7, 8}, allWindows({{}}), false, {}},
        {"Dock snow keeps the Dock and the first sixteen bottoms", {}, allWindows({{5, 7}}), true, {7, dock, bottom}},
        {"unreadable answer confirms nothing new", {}, allWindows(std::nullopt), false, {}},
        {"unreadable answer keeps what was kept", {7, 9}, allWindows(std::nullopt), false, {7}},
        {"unreadable answer with Dock snow", {8}, allWindows(std::nullopt), true, {8, dock, bottom}},
    };
    for (const auto& c : cases) {
        WindowSampleState state;
        state.previousGeometry = 10.0;
        state.retainedWindows = c.retainedBefore;
        state.hiddenWindowTick = 50.0;
        // The consultation time of 50 has long passed at 60, so every case consults at once. A
        // kept id must still be wanted: 9 was retained before but isn't in the set, so it falls
        // away. Index 0 is among the first sixteen bottoms, index 16 is not.
        const auto outcome = state.apply({ledge(5)}, {}, wanted, c.answer, c.dockSnow, 10.125, 60.0);
        EXPECT_EQ(state.retainedWindows, c.retainedAfter) << c.name;
        EXPECT_EQ(outcome, (Outcome{Update{0.125, c.retainedAfter, true}, true})) << c.name;
        EXPECT_DOUBLE_EQ(state.hiddenWindowTick, 60.5) << c.name;
    }
}

TEST(WindowSampleStateTest, ConsultsAtMostEveryHalfSecondUnlessAFurtherIdGoesMissing) {
    WindowSampleState state;
    state.previousGeometry = 10.0;
    const std::vector<Ledge> one{ledge(5)}, none{};
    // Window 5 vanishes: consulted at once.
    EXPECT_TRUE(state.apply(none, one, {5}, allWindows({{5, 6}}), false, 10.125, 100.0).requestsAllWindows);
    EXPECT_EQ(state.retainedWindows, (std::set<LedgeID>{5}));

    // Still missing within the half second: no consultation, even if the list would now drop it.
    const std::vector<Ledge> both{ledge(6), ledge(9)}, nine{ledge(9)};
    // Window 6 is wanted but on screen, so 5 is still the only one missing, and 100.2 is before
    // the limit of 100.5. The changed ledges still produce an update.
    auto outcome = state.apply(both, none, {5, 6}, allWindows({{6}}), false, 10.25, 100.2);
    EXPECT_EQ(outcome, (Outcome{Update{0.125, {5}, true}, false}));

    // Window 6 goes missing too: consulted at once.
    outcome = state.apply(nine, both, {5, 6}, allWindows({{6}}), false, 10.375, 100.3);
    EXPECT_TRUE(outcome.requestsAllWindows);
    // The list names 6 and no longer 5, so this early consultation also catches up on the closed
    // window.
    EXPECT_EQ(state.retainedWindows, (std::set<LedgeID>{6}));
    EXPECT_DOUBLE_EQ(state.hiddenWindowTick, 100.8);

    // Everything back on screen: nothing is retained any more.
    outcome = state.apply({ledge(5), ledge(6)}, nine, {5, 6}, allWindows({{6}}), false, 10.5, 100.4);
    // With nothing wanted missing, the retained set is cleared without asking for the list.
    EXPECT_FALSE(outcome.requestsAllWindows);
    EXPECT_TRUE(state.retainedWindows.empty());
}

TEST(WindowSampleStateTest, MinimisedWindowKeepsItsSnowmanUntilItIsClosed) {
    WindowSampleState state;
    const std::vector<Ledge> shown{ledge(5)}, hidden{};
    std::optional<Sample> answer;  // the all-windows reader has not answered yet
    state.apply(shown, {}, {5}, answer, false, 1.0, 1.0);

    // The window vanishes before any answer exists, so it is kept unchecked. This consultation at
    // 1.1 puts the next one at 1.6.
    auto outcome = state.apply(hidden, shown, {5}, answer, false, 1.1, 1.1);
    EXPECT_EQ(outcome.update->retainingStacksOn, (std::set<LedgeID>{5}));
    answer = allWindows({{5}});
    outcome = state.apply(hidden, hidden, {5}, answer, false, 1.7, 1.7);
    EXPECT_EQ(outcome.update->retainingStacksOn, (std::set<LedgeID>{5}));
    // Closed: the next consultation no longer finds it.
    answer = allWindows({{}});
    // The consultation at 1.7 moved the limit to 2.2, so the empty answer goes unused at 1.9 and
    // the snowman goes at 2.2.
    outcome = state.apply(hidden, hidden, {5}, answer, false, 1.9, 1.9);
    EXPECT_FALSE(outcome.update);
    outcome = state.apply(hidden, hidden, {5}, answer, false, 2.2, 2.2);
    EXPECT_TRUE(outcome.update->retainingStacksOn.empty());
}

TEST(WindowSampleStateTest, RetentionCandidatesGatherEverythingThatRefersToALedge) {
    SnowStack a, b;
    a.ledge = 5;
    b.ledge = Ledge::dockID;
    SnowDrag drag;
    drag.carriedStack = SnowStack{};
    drag.carriedStack->ledge = 12;
    // The ids come from five places: 5 and the Dock from the standing stacks, 12 from the stack
    // being carried, 20 and 21 from the given set, and 30 from the optional last argument.
    EXPECT_EQ(retentionCandidates({a, b}, drag, {20, 21}, 30), (std::set<LedgeID>{5, 12, 20, 21, 30, Ledge::dockID}));
    SnowDrag rolling;
    rolling.source = 40;  // a ball being rolled is no snowman to keep
    EXPECT_EQ(retentionCandidates({}, rolling, {}, std::nullopt), std::set<LedgeID>{});
}

}  // namespace
}  // namespace quill
