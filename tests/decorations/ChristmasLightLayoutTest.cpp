/*
 * Pins the numbers behind a light string: how many bulbs a span gets, where its hanging curve
 * passes, and how bulb colours repeat symmetrically from both ends.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "decorations/ChristmasLightLayout.h"

using namespace quill;
namespace L = ChristmasLightLayout;

TEST(ChristmasLightLayout, BulbCountIsOnePer24PointsWithin4To30) {
    const double inf = std::numeric_limits<double>::infinity();
    // The count is the span divided by 24, rounded down and held to 4..30: 180 / 24 = 7.5 gives 7,
    // and 1200 / 24 = 50 gives 30. NaN takes the lower limit.
    const std::pair<double, int> cases[] = {
        {0, 4},      {60, 4},   {100, 4},   {119.9, 4}, {120, 5},  {180, 7},
        {719.9, 29}, {720, 30}, {1200, 30}, {-50, 4},   {inf, 30}, {std::nan(""), 4},
    };
    for (auto [span, bulbs] : cases) EXPECT_EQ(L::bulbCount(span), bulbs) << span;
}

TEST(ChristmasLightLayout, CurveHangsSagBelowTheMiddleAndMeetsTheEnds) {
    EXPECT_EQ(L::point(0.5, 180, 20), (Point{0, 20}));
    for (double sag : {0.0, 26.0, 100.0}) {
        EXPECT_EQ(L::point(0, 180, sag), (Point{-90, 0}));
        EXPECT_EQ(L::point(1, 180, sag), (Point{90, 0}));
    }
    // Eighths are exact in binary, so the last pass tests t = 1 itself.
    for (double t = 0; t <= 1; t += 0.125) EXPECT_EQ(L::point(t, 300, 0).y, 0) << t;
    // Not clamped: the parabola goes on past the ends.
    EXPECT_LT(L::point(1.25, 180, 20).y, 0);
}

TEST(ChristmasLightLayout, PaletteMirrorsAboutTheMiddle) {
    auto indices = [](int n) {
        std::vector<int> v;
        for (int i = 0; i < n; ++i) v.push_back(L::paletteIndex(i, n));
        return v;
    };
    EXPECT_EQ(indices(1), (std::vector<int>{0}));
    EXPECT_EQ(indices(4), (std::vector<int>{0, 1, 1, 0}));
    EXPECT_EQ(indices(5), (std::vector<int>{0, 1, 2, 1, 0}));
    EXPECT_EQ(indices(7), (std::vector<int>{0, 1, 2, 3, 2, 1, 0}));
    EXPECT_EQ(indices(8), (std::vector<int>{0, 1, 2, 3, 3, 2, 1, 0}));
    // The index is the distance to the nearer end, modulo 4: of ten bulbs, bulb 4 is min(4, 5) = 4
    // steps in and wraps to 0.
    EXPECT_EQ(indices(10), (std::vector<int>{0, 1, 2, 3, 0, 0, 3, 2, 1, 0}));
    for (int n = 1; n <= 30; ++n) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(L::paletteIndex(i, n), L::paletteIndex(n - 1 - i, n));
    }
    // Out of range: still a valid colour index.
    for (int i : {-7, 12, std::numeric_limits<int>::max()}) {
        const int k = L::paletteIndex(i, 5);
        EXPECT_TRUE(k >= 0 && k < 4) << i;
    }
    EXPECT_EQ(L::colors[2], (Rgba{1.00, 0.96, 0.84, 1}));
}
