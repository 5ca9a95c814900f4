/*
 * Checks where snow lying on a window's top edge becomes a strip that takes pointer input. The
 * fixture builds a scene with one ledge, writes snow depths straight into its bed, and asks
 * SnowPlayRegions for the targets. inputClip is tested by itself with plain rectangles, as it
 * needs a ledge and screens but no snow.
 */
#include <gtest/gtest.h>

#include "desktop/SnowPlayRegions.h"
#include "snow/SnowScene.h"

namespace quill {
namespace {

const Rect screen{0, 0, 1280, 800};

// Spans are given in screen coordinates, not relative to the frame: a frame at x = 100 with a span
// from 110 gives a strip starting at 110.
Ledge windowLedge(LedgeID id, Rect frame, std::vector<ClosedInterval> spans, std::vector<Rect> occluders = {}) {
    return Ledge{id, frame, std::move(spans), std::move(occluders), false, false, {}};
}

// A scene whose only bed has the given depth at every cell (and `shallow` from x0 to x1).
class SnowPlayRegionsTest : public ::testing::Test {
protected:
    SnowPlayRegionsTest() : scene(7) {
        SnowOptions o = SnowOptions::presets[1];
        // With no snow falling, the depths come from place() alone.
        o.fallingSnow = false;
        scene.setOptions(o);
        scene.setDisplays({screen});
    }
    void place(const Ledge& ledge, const std::function<double(double)>& depthAt) {
        // The ledge must be set first, because this is what gives the scene a bed to look up; at()
        // throws if there is none for the id.
        scene.setLedges({ledge});
        Powder& bed = scene.editPowder().at(ledge.id);
        for (int i = 0; i < bed.count(); ++i) bed.levels[i] = depthAt(bed.x(i));
    }
    std::vector<Rect> rects() const {
        std::vector<Rect> out;
        for (const auto& [key, rect] : SnowPlayRegions::targets(scene, {screen})) out.push_back(rect);
        return out;
    }
    SnowScene scene;
};

TEST_F(SnowPlayRegionsTest, StripHeightFollowsTheDeepestSegment) {
    const struct {
        double depth;
        // Heights stay between 4 and 10, and the strip stands on the ledge, so its top is 300
        // minus the height. Depth 0.7 still earns the minimum of 4, while 0.5 below gives no
        // strip.
        double height;
    } cases[] = {{2, 4}, {0.7, 4}, {5, 6}, {12, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        place(windowLedge(7, Rect(100, 300, 200, 150), {{110, 210}}), [&](double) { return c.depth; });
        EXPECT_EQ(rects(), (std::vector<Rect>{Rect(110, 300 - c.height, 100, c.height)}));
    }
    place(windowLedge(7, Rect(100, 300, 200, 150), {{110, 210}}), [](double) { return 0.5; });
    EXPECT_TRUE(rects().empty());
}

TEST_F(SnowPlayRegionsTest, AShallowSegmentSplitsTheStrip) {
    // Deep on the first 48 pt, shallow on the next 48, deep after that.
    place(windowLedge(7, Rect(0, 300, 400, 150), {{0, 200}}), [](double x) { return x >= 48 && x <= 96 ? 0 : 3; });
    const auto targets = SnowPlayRegions::targets(scene, {screen});
    ASSERT_EQ(targets.size(), 2u);
    // Strips on one ledge are numbered from the left. The second resumes at 96, where the shallow
    // stretch ends, and runs to the end of the span at 200.
    EXPECT_EQ(targets[0].first, PlayTarget::strip(7, 0));
    EXPECT_EQ(targets[0].second.minX(), 0);
    EXPECT_EQ(targets[1].first, PlayTarget::strip(7, 1));
    EXPECT_EQ(targets[1].second.minX(), 96);
    EXPECT_EQ(targets[1].second.maxX(), 200);
}

TEST_F(SnowPlayRegionsTest, WindowsInFrontCutWholeColumnsAndTheLargerPieceStays) {
    const Rect rect{100, 290, 200, 10};
    // The window in front covers x from 160 to 200, leaving pieces of 60 and 100 pt; the right one
    // is larger and is kept.
    const Ledge split = windowLedge(7, Rect(100, 300, 200, 150), {{100, 300}}, {Rect(160, 200, 40, 400)});
    EXPECT_EQ(SnowPlayRegions::inputClip(rect, {screen}, split), Rect(200, 290, 100, 10));
    const Ledge hidden = windowLedge(7, Rect(100, 300, 200, 150), {{100, 300}}, {Rect(50, 0, 400, 600)});
    EXPECT_EQ(SnowPlayRegions::inputClip(rect, {screen}, hidden), std::nullopt);
    // Clipped to the screens; equal pieces: the first wins.
    EXPECT_EQ(SnowPlayRegions::inputClip(Rect(-50, 10, 100, 10), {screen}, windowLedge(1, {}, {})),
              Rect(0, 10, 50, 10));
    // The rectangle straddles two adjoining screens. Its halves, 1230 to 1280 and 1280 to 1330,
    // are not joined, and both are 50 pt wide, so the first is returned.
    EXPECT_EQ(
        SnowPlayRegions::inputClip(Rect(1230, 10, 100, 10), {screen, Rect(1280, 0, 800, 600)}, windowLedge(1, {}, {})),
        Rect(1230, 10, 50, 10));
    EXPECT_EQ(SnowPlayRegions::inputClip(Rect(0, 0, 0, 10), {screen}, windowLedge(1, {}, {})), std::nullopt);
}

TEST_F(SnowPlayRegionsTest, StripsStopAtTheTargetLimit) {
    // Forty narrow spans, each deep enough for its own strip.
    std::vector<ClosedInterval> spans;
    // Each span is 12 pt wide with an 8 pt gap after it, so neighbours cannot merge into one
    // strip.
    for (int i = 0; i < 40; ++i) spans.push_back({20.0 * i, 20.0 * i + 12});
    place(windowLedge(7, Rect(0, 300, 900, 150), spans), [](double) { return 3; });
    EXPECT_EQ(rects().size(), SnowPlayRegions::targetLimit);
}

TEST_F(SnowPlayRegionsTest, WithoutAccumulationThereAreNoStrips) {
    place(windowLedge(7, Rect(100, 300, 200, 150), {{110, 210}}), [](double) { return 3; });
    // Starts from the current options so that accumulation is the one setting that changes; the
    // snow was deep enough for a strip before.
    SnowOptions o = scene.options();
    o.accumulation = false;
    scene.setOptions(o);
    EXPECT_TRUE(rects().empty());
}

}  // namespace
}  // namespace quill
