#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/PaintedArea.h"

namespace quill {
namespace {

bool anyContains(const std::vector<Rect>& area, Point p) {
    for (const Rect& r : area) {
        if (r.contains(p)) return true;
    }
    return false;
}

// A frame away from the origin, so that a mix-up of the frame's and the drawing's coordinates shows.
const Rect frame(100, 200, 80, 60);

TEST(PaintedAreaTest, CoversWhatIsDrawnAndNothingElse) {
    const auto area = paintedArea(frame, 2, 0.1, [](GraphicsContext& c) {
        c.setFillColor({1, 0, 0, 1});
        c.fillRect(Rect(110, 210, 20, 10));
        c.fillEllipse(Rect(150, 230, 16, 16));
        // Too faint to count.
        c.setFillColor({0, 0, 1, 0.05});
        c.fillRect(Rect(100, 250, 80, 10));
    });
    EXPECT_TRUE(anyContains(area, {111, 211}));
    EXPECT_TRUE(anyContains(area, {129, 219}));
    EXPECT_TRUE(anyContains(area, {158, 238}));
    EXPECT_FALSE(anyContains(area, {140, 215}));
    EXPECT_FALSE(anyContains(area, {151, 231}));  // the ellipse's empty corner
    EXPECT_FALSE(anyContains(area, {120, 255}));
    // The solid rectangle is one run on each of its rows, merged into a single rectangle.
    EXPECT_TRUE(std::count(area.begin(), area.end(), Rect(110, 210, 20, 10)));
    for (const Rect& r : area) EXPECT_TRUE(frame.contains(Point{r.minX(), r.minY()})) << r.minX() << "," << r.minY();
}

TEST(PaintedAreaTest, AThinLineStillCounts) {
    const auto area = paintedArea(frame, 2, 0.1, [](GraphicsContext& c) {
        c.setStrokeColor({0, 1, 0, 1});
        c.setLineWidth(0.75);
        c.beginPath();
        c.moveTo({100, 230.3});
        c.lineTo({180, 230.3});
        c.strokePath();
    });
    EXPECT_TRUE(anyContains(area, {105, 230.3}));
    EXPECT_TRUE(anyContains(area, {175, 230.3}));
    EXPECT_FALSE(anyContains(area, {140, 236}));
}

TEST(PaintedAreaTest, NothingForNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto paint = [](GraphicsContext& c) { c.fillRect(Rect(-1e7, -1e7, 2e7, 2e7)); };
    EXPECT_TRUE(paintedArea(frame, 2, 0.1, [](GraphicsContext&) {}).empty());
    EXPECT_TRUE(paintedArea(Rect(0, 0, 0, 10), 2, 0.1, paint).empty());
    EXPECT_TRUE(paintedArea(Rect(nan, 0, 10, 10), 2, 0.1, paint).empty());
    EXPECT_TRUE(paintedArea(frame, 0, 0.1, paint).empty());
    EXPECT_TRUE(paintedArea(frame, nan, 0.1, paint).empty());
    // Painting everywhere covers the frame exactly, however huge, on coarser squares.
    EXPECT_EQ(paintedArea(frame, 3, 0.1, paint), (std::vector<Rect>{frame}));
    const Rect huge(0, 0, 1e6, 10);
    EXPECT_EQ(paintedArea(huge, 1, 0.1, paint), (std::vector<Rect>{huge}));
}

}  // namespace
}  // namespace quill
