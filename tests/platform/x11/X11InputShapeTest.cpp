/*
 * Feeds inputShapeRects a frame, a list of areas and a scale, and compares the whole returned
 * list, order included, with the expected rectangles. Areas and frame share one coordinate space,
 * while results count device pixels from the frame's corner.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/x11/X11InputShape.h"

namespace quill {
namespace {

TEST(X11InputShapeTest, AreasBecomeWholePixelsOfTheWindow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        Rect frame;
        std::vector<Rect> area;
        double scale;
        std::vector<ShapeRect> shape;
    };
    // Growing outward keeps both edges covered: x from 1.5 to 4.7 becomes 1 to 5, so width 4, and
    // y from 2.25 to 2.35 becomes 2 to 3, so height 1. At scale 2 the offset 20 - 10 becomes 20
    // and the side 5 becomes 10.
    const Case cases[] = {
        {"relative to the frame", Rect(100, 50, 80, 60), {Rect(110, 60, 20, 30)}, 1, {{10, 10, 20, 30}}},
        {"grown outward to whole pixels", Rect(0, 0, 50, 50), {Rect(1.5, 2.25, 3.2, 0.1)}, 1, {{1, 2, 4, 1}}},
        {"in device pixels", Rect(10, 10, 40, 40), {Rect(20, 20, 5, 5)}, 2, {{20, 20, 10, 10}}},
        {"an area past the frame's corner", Rect(100, 100, 10, 10), {Rect(90, 95, 30, 5)}, 1, {{-10, -5, 30, 5}}},
        {"several, in order; empty ones dropped",
         Rect(0, 0, 100, 100),
         {Rect(0, 0, 10, 10), Rect(5, 5, 0, 10), Rect(20, 20.5, 10, 0), Rect(50, 0, 1, 1)},
         1,
         {{0, 0, 10, 10}, {50, 0, 1, 1}}},
        {"clamped to what X addresses",
         Rect(0, 0, 10, 10),
         {Rect(-40000, 40000, 1e6, 10)},
         1,
         {{-32768, 32767, 65535, 10}}},
        {"not finite: left out",
         Rect(0, 0, 10, 10),
         {Rect(nan, 0, 5, 5), Rect(0, 0, inf, 5), Rect(1, 1, 2, 2)},
         1,
         {{1, 1, 2, 2}}},
        {"nothing takes nothing", Rect(0, 0, 10, 10), {}, 1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inputShapeRects(c.frame, c.area, c.scale), c.shape) << c.what;
    }
}

}  // namespace
}  // namespace quill
