/*
 * Checks how a window being dragged is predicted between samples of its position. begin anchors
 * the press to a window's top edge, observe compares later window samples with the pointer and
 * either confirms or drops the anchor, and offsets tells how far the window should be ahead of its
 * last sample. end freezes that offset until the next sample clears everything. Frames and pointer
 * positions are compared with those at the press, so movements in the tests are totals and not
 * steps.
 */
#include <gtest/gtest.h>

#include "desktop/WindowDragPresentation.h"

namespace quill {
namespace {

// A window ledge whose top edge is open from x = 110 to 490.
Ledge windowLedge(LedgeID id, Rect frame) {
    return Ledge{id, frame, {{frame.minX() + 10, frame.maxX() - 10}}, {}, false, false, {}};
}

// The top edge lies at y = 200, so the band tested below runs from 194 to 248.
const Rect pressFrame{100, 200, 400, 300};

struct Press {
    const char* name;
    Point point;
    bool anchors;
};

TEST(WindowDragPresentationTest, PressAnchorsWithinTheBandAndOnVisibleSpansOnly) {
    const Press presses[] = {
        {"exactly 6 pt above the edge", {300, 194}, true},
        {"exactly 48 pt below the edge", {300, 248}, true},
        {"6.5 pt above", {300, 193.5}, false},
        {"48.5 pt below", {300, 248.5}, false},
        {"at the visible span's left end", {110, 210}, true},
        {"beside the visible span (covered part of the edge)", {109, 210}, false},
        {"pointer is not a number", {std::nan(""), 210}, false},
    };
    const std::vector<Ledge> ledges{windowLedge(7, pressFrame)};
    for (const auto& press : presses) {
        WindowDragPresentation p;
        p.begin(press.point, ledges);
        EXPECT_EQ(p.anchor.has_value(), press.anchors) << press.name;
        if (p.anchor) {
            // A new anchor is unconfirmed, and its measured frame starts out equal to the frame at
            // the press.
            EXPECT_EQ(*p.anchor, (WindowDragPresentation::Anchor{7, pressFrame, press.point, pressFrame, false}));
        }
    }
}

TEST(WindowDragPresentationTest, DockAndScreenBottomsNeverAnchorAndTheFirstCandidateWins) {
    // Dock and screen bottom get the same frame as an ordinary window, so their flags are what
    // rules them out and not their position.
    Ledge dock = windowLedge(Ledge::dockID, pressFrame);
    dock.isDock = true;
    Ledge bottom = windowLedge(Ledge::screenBottomID(0), pressFrame);
    bottom.isScreenBottom = true;
    WindowDragPresentation p;
    p.begin({300, 210}, {dock, bottom});
    EXPECT_FALSE(p.anchor);

    // The edges at y = 210 and 200 are both within reach of the pointer. The dock is passed over
    // and window 3, listed before window 4, is taken.
    p.begin({300, 210}, {dock, windowLedge(3, pressFrame.offsetBy(0, 10)), windowLedge(4, pressFrame)});
    ASSERT_TRUE(p.anchor);
    EXPECT_EQ(p.anchor->id, 3u);
}

struct WindowDragPresentationDragTest : ::testing::Test {
    WindowDragPresentation p;
    Point press{300, 210};

    void SetUp() override { p.begin(press, {windowLedge(7, pressFrame)}); }

    // A sample in which the window moved by (dx, dy) and the pointer by (px, py).
    void sample(double dx, double dy, double px, double py) {
        // Window 9 comes first and stays put, so observe has to find the anchored window by its id
        // and not by its place in the list.
        p.observe({windowLedge(9, pressFrame), windowLedge(7, pressFrame.offsetBy(dx, dy))},
                  {press.x + px, press.y + py});
    }
};

TEST_F(WindowDragPresentationDragTest, StillSampleKeepsThePressUnconfirmedAndReportsNothing) {
    const auto before = p;
    sample(0, 0, 0, 0);
    EXPECT_EQ(p, before);
    // The pointer has moved 50 pt here, but an unconfirmed press yields no offset, so a plain
    // click does not shift anything.
    EXPECT_TRUE(p.offsets({350, 260}).empty());
    // Movement of only one of the two does not confirm either.
    sample(0.5, 0, 30, 0);
    // Half a point of window movement does not count as moving, though the pointer went 30 pt.
    EXPECT_EQ(p, before);
}

TEST_F(WindowDragPresentationDragTest, ConfirmedDragReportsThePredictedOffset) {
    sample(30, 10, 31, 9);
    ASSERT_TRUE(p.anchor);
    EXPECT_TRUE(p.anchor->confirmed);
    // Confirming updates the measured frame alone. The frame and pointer of the press stay, as
    // later offsets are computed from them.
    EXPECT_EQ(p.anchor->measuredFrame, pressFrame.offsetBy(30, 10));
    EXPECT_EQ(p.anchor->frame, pressFrame);
    EXPECT_EQ(p.anchor->pointer, press);

    // Pointer now 50, 15 from the press: the window should be at +50, +15; the sample saw +30, +10.
    const auto offsets = p.offsets({350, 225});
    ASSERT_EQ(offsets.size(), 1u);
    EXPECT_EQ(offsets.at(7), (Point{20, 5}));

    // A confirmed drag follows the window also when it pauses.
    sample(30.5, 10, 31, 9);
    // Once confirmed, even the half point that was too small to confirm a drag is taken over.
    EXPECT_EQ(p.anchor->measuredFrame, pressFrame.offsetBy(30.5, 10));
}

struct Drop {
    const char* name;
    std::vector<Ledge> ledges;
    Point pointer;
    bool keeps;
};

TEST_F(WindowDragPresentationDragTest, InconsistentSamplesDropTheAnchor) {
    Ledge hidden = windowLedge(7, pressFrame.offsetBy(20, 0));
    hidden.visible.clear();
    // These frames moved 20 pt, as did the pointer at (320, 210), so the paths agree and the size
    // or the NaN alone decides.
    const Rect grownWidth{120, 200, 400.5, 300};
    const Rect almostGrown{120, 200, 400.4, 300};
    const Rect grownHeight{120, 200, 400, 301};
    const Rect nanFrame{120, 200, std::nan(""), 300};
    // The path cases compare total movements: the window went 60 pt, so a pointer 12 pt from the
    // press is 48 apart and kept, while 11.9 pt makes 48.1 and is dropped.
    const Drop drops[] = {
        {"window missing", {windowLedge(8, pressFrame)}, {320, 210}, false},
        {"top edge hidden", {hidden}, {320, 210}, false},
        {"width changed by 0.5 pt", {windowLedge(7, grownWidth)}, {320, 210}, false},
        {"width changed by 0.4 pt", {windowLedge(7, almostGrown)}, {320, 210}, true},
        {"live resize by 1 pt", {windowLedge(7, grownHeight)}, {320, 210}, false},
        {"frame not a number", {windowLedge(7, nanFrame)}, {320, 210}, false},
        {"moved by its application, pointer still", {windowLedge(7, pressFrame.offsetBy(60, 0))}, press, false},
        {"paths exactly 48 pt apart", {windowLedge(7, pressFrame.offsetBy(60, 0))}, {312, 210}, true},
        {"paths 48.1 pt apart", {windowLedge(7, pressFrame.offsetBy(60, 0))}, {311.9, 210}, false},
    };
    for (const auto& drop : drops) {
        // Each case needs its own press, since a dropped anchor would carry over into the next
        // one.
        WindowDragPresentation q;
        q.begin(press, {windowLedge(7, pressFrame)});
        q.observe(drop.ledges, drop.pointer);
        EXPECT_EQ(q.anchor.has_value(), drop.keeps) << drop.name;
    }
}

TEST_F(WindowDragPresentationDragTest, OffsetsBeyondTheCapAreWithheldWhileTheAnchorStays) {
    sample(30, 0, 30, 0);
    // Exactly 96 pt beyond the last sample is still reported.
    EXPECT_EQ(p.offsets({press.x + 30 + 96, press.y}).at(7), (Point{96, 0}));
    // 100 pt is over the limit of 96. The offset is left out, not cut to 96, and the drag goes on.
    EXPECT_TRUE(p.offsets({press.x + 30 + 100, press.y}).empty());
    EXPECT_TRUE(p.anchor);
    // A newer sample closer to the pointer brings it back.
    sample(120, 0, 120, 0);
    // The window is now measured at 120 and the pointer is at 130, which leaves 10.
    EXPECT_EQ(p.offsets({press.x + 130, press.y}).at(7), (Point{10, 0}));
}

TEST_F(WindowDragPresentationDragTest, ReleaseFreezesTheOffsetUntilTheNextSample) {
    sample(30, 0, 30, 0);
    p.end({press.x + 70, press.y + 4});
    // Released 70 and 4 pt from the press with the window last seen at 30 and 0, so (40, 4) is
    // held and later pointer positions are ignored.
    const std::map<LedgeID, Point> frozen{{7, {40, 4}}};
    EXPECT_EQ(p.offsets({press.x + 70, press.y + 4}), frozen);
    EXPECT_EQ(p.offsets({press.x + 300, press.y + 200}), frozen);

    // The window has arrived where it was let go. Keeping the frozen offset now would add the same
    // distance twice, so the state returns to its default.
    sample(70, 4, 70, 4);
    EXPECT_EQ(p, WindowDragPresentation{});
    EXPECT_TRUE(p.offsets({press.x + 70, press.y + 4}).empty());
}

TEST(WindowDragPresentationTest, NewPressStartsFromIdle) {
    WindowDragPresentation p;
    // A release without a press is still recorded, and the next begin must clear it.
    p.end({5, 5});
    EXPECT_EQ(p.releasedAt, (Point{5, 5}));
    p.begin({300, 210}, {windowLedge(7, pressFrame)});
    EXPECT_FALSE(p.releasedAt);
    EXPECT_TRUE(p.anchor);
    // This press is 100 pt above the edge, outside the band, so the anchor of the previous press
    // must go without a new one replacing it.
    p.begin({300, 100}, {windowLedge(7, pressFrame)});
    EXPECT_FALSE(p.anchor);
}

}  // namespace
}  // namespace quill
