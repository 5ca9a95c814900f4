/*
 * Tests how changed screen rectangles are merged into fewer put requests. Input is clipped to the
 * picture, its rows are widened to a grid, and rectangles are joined when the pixels added by the
 * join cost less than the request it saves. A table fixes exact results for small inputs, then a
 * seeded random frame checks coverage, bounds, grid alignment, order and total cost.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "platform/core/PutRects.h"

using namespace quill;

namespace {

// Pixels under two rectangles count twice, as they would be sent twice. The cast widens the
// product before multiplying.
long area(const std::vector<PixelRect>& rects) {
    long sum = 0;
    for (const PixelRect& r : rects) sum += static_cast<long>(r.width) * r.height;
    return sum;
}

// Right and bottom edges are outside, so rectangles that touch share no pixel.
bool holds(const PixelRect& r, int x, int y) { return r.x <= x && x < r.x + r.width && r.y <= y && y < r.y + r.height; }

}  // namespace

TEST(PutRects, JoinsOnlyWhereTheSavedRequestPaysForTheAddedPixels) {
    struct Case {
        const char* name;
        std::vector<PixelRect> in;
        int grid;
        long cost;
        std::vector<PixelRect> out;
    };
    // Near neighbours hold 64 + 64 = 128 pixels and their join 20 x 8 = 160: 32 more is worth one
    // request at cost 256 but not at cost 0. In the third-join case the first two would add 20
    // pixels and stay apart, until the middle one joins the first (80 against 100) and the result
    // then takes the second (100 against 120). On a grid of 8, rows 5 to 9 widen to 0 to 16.
    const std::vector<Case> cases = {
        {"a flake's old and new place", {{10, 10, 6, 6}, {10, 12, 6, 6}}, 1, 256, {{10, 10, 6, 8}}},
        {"the same place twice", {{3, 4, 5, 6}, {3, 4, 5, 6}}, 1, 0, {{3, 4, 5, 6}}},
        {"near neighbours", {{0, 0, 8, 8}, {12, 0, 8, 8}}, 1, 256, {{0, 0, 20, 8}}},
        {"near but requests free", {{0, 0, 8, 8}, {12, 0, 8, 8}}, 1, 0, {{0, 0, 8, 8}, {12, 0, 8, 8}}},
        {"far apart", {{0, 0, 8, 8}, {90, 40, 8, 8}}, 1, 256, {{0, 0, 8, 8}, {90, 40, 8, 8}}},
        {"a join that lets a third join", {{0, 0, 10, 4}, {0, 6, 10, 4}, {0, 2, 10, 6}}, 1, 0, {{0, 0, 10, 10}}},
        {"clipped to the picture", {{-5, -5, 10, 10}, {95, 45, 20, 20}}, 1, 0, {{0, 0, 5, 5}, {95, 45, 5, 5}}},
        {"empty and outside dropped", {{0, 0, 0, 5}, {200, 0, 5, 5}, {0, 0, 5, -1}}, 1, 256, {}},
        {"edges that would overflow", {{INT_MAX - 2, 0, 10, 10}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}}, 8, 0, {}},
        {"rows out to the grid", {{3, 5, 4, 4}, {30, 16, 4, 8}}, 8, 0, {{3, 0, 4, 16}, {30, 16, 4, 8}}},
        {"grid rows end at the picture", {{0, 45, 4, 5}}, 8, 0, {{0, 40, 4, 10}}},
        {"rows on the grid join", {{0, 3, 8, 4}, {10, 9, 8, 4}}, 8, 200, {{0, 0, 18, 16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(putRects(c.in, 100, 50, c.grid, c.cost), c.out);
    }
}

TEST(PutRects, CoversEveryChangedPixelOfAFrameOfFlakesWithFewerRequests) {
    // A frame of a heavy snowfall: each flake's old and new place.
    std::mt19937 random(7);
    // The ranges reach past the picture, so some flakes are cut by an edge and some lie wholly
    // outside.
    std::uniform_int_distribution<int> x(-4, 640), y(-4, 360), size(3, 9), fall(0, 3);
    std::vector<PixelRect> changed;
    for (int i = 0; i < 400; ++i) {
        const PixelRect before{x(random), y(random), size(random), size(random)};
        changed.push_back(before);
        // The new place is shifted by -1 to 2 across and 0 to 3 down, so it often overlaps the old
        // one.
        changed.push_back({before.x + fall(random) - 1, before.y + fall(random), before.width, before.height});
    }
    const std::vector<PixelRect> put = putRects(changed, 640, 360, 8, 256);
    for (const PixelRect& r : changed) {
        // Only the part inside the picture has to be covered, hence the clipping of both loops.
        for (int py = std::max(r.y, 0); py < std::min(r.y + r.height, 360); ++py) {
            for (int px = std::max(r.x, 0); px < std::min(r.x + r.width, 640); ++px) {
                ASSERT_TRUE(std::any_of(put.begin(), put.end(), [&](const PixelRect& p) { return holds(p, px, py); }))
                    << px << ", " << py;
            }
        }
    }
    for (const PixelRect& p : put) {
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x + p.width <= 640 && p.y + p.height <= 360 && !p.isEmpty());
        // 360 is itself a multiple of 8, so a rectangle cut off at the bottom still ends on the
        // grid.
        EXPECT_TRUE(p.y % 8 == 0 && (p.y + p.height) % 8 == 0);
    }
    // Cheaper than putting every place as it comes (out to the grid), by the cost the joins count with.
    std::vector<PixelRect> onGrid;
    for (const PixelRect& r : changed) {
        // Integer division rounds the top down and the added 7 rounds the bottom up. The top is
        // raised to 0 first, as division of a negative number rounds towards zero.
        const int y0 = std::max(r.y, 0) / 8 * 8, y1 = std::min((r.y + r.height + 7) / 8 * 8, 360);
        const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.width, 640);
        if (x0 < x1 && y0 < y1) onGrid.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    EXPECT_LT(put.size(), onGrid.size() / 2);
    // 256 is the request cost passed to putRects above, so both sides are measured by the rule
    // that decided the joins.
    EXPECT_LE(area(put) + 256 * static_cast<long>(put.size()), area(onGrid) + 256 * static_cast<long>(onGrid.size()));
    EXPECT_TRUE(
        std::is_sorted(put.begin(), put.end(), [](const PixelRect& a, const PixelRect& b) { return a.y < b.y; }));
}
