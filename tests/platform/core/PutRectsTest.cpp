#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "platform/core/PutRects.h"

using namespace quill;

namespace {

long area(const std::vector<PixelRect>& rects) {
    long sum = 0;
    for (const PixelRect& r : rects) sum += static_cast<long>(r.width) * r.height;
    return sum;
}

bool holds(const PixelRect& r, int x, int y) { return r.x <= x && x < r.x + r.width && r.y <= y && y < r.y + r.height; }

}  // namespace

TEST(PutRects, JoinsOnlyWhereTheSavedRequestPaysForTheAddedPixels) {
    struct Case {
        const char* name;
        std::vector<PixelRect> in;
        long cost;
        std::vector<PixelRect> out;
    };
    const std::vector<Case> cases = {
        {"a flake's old and new place", {{10, 10, 6, 6}, {10, 12, 6, 6}}, 256, {{10, 10, 6, 8}}},
        {"the same place twice", {{3, 4, 5, 6}, {3, 4, 5, 6}}, 0, {{3, 4, 5, 6}}},
        {"near neighbours", {{0, 0, 8, 8}, {12, 0, 8, 8}}, 256, {{0, 0, 20, 8}}},
        {"near but requests free", {{0, 0, 8, 8}, {12, 0, 8, 8}}, 0, {{0, 0, 8, 8}, {12, 0, 8, 8}}},
        {"far apart", {{0, 0, 8, 8}, {90, 40, 8, 8}}, 256, {{0, 0, 8, 8}, {90, 40, 8, 8}}},
        {"a join that lets a third join", {{0, 0, 10, 4}, {0, 6, 10, 4}, {0, 2, 10, 6}}, 0, {{0, 0, 10, 10}}},
        {"clipped to the picture", {{-5, -5, 10, 10}, {95, 45, 20, 20}}, 0, {{0, 0, 5, 5}, {95, 45, 5, 5}}},
        {"empty and outside dropped", {{0, 0, 0, 5}, {200, 0, 5, 5}, {0, 0, 5, -1}}, 256, {}},
        {"edges that would overflow", {{INT_MAX - 2, 0, 10, 10}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(putRects(c.in, 100, 50, c.cost), c.out);
    }
}

TEST(PutRects, CoversEveryChangedPixelOfAFrameOfFlakesWithFewerRequests) {
    // A frame of a heavy snowfall: each flake's old and new place.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(-4, 640), y(-4, 360), size(3, 9), fall(0, 3);
    std::vector<PixelRect> changed;
    for (int i = 0; i < 400; ++i) {
        const PixelRect before{x(random), y(random), size(random), size(random)};
        changed.push_back(before);
        changed.push_back({before.x + fall(random) - 1, before.y + fall(random), before.width, before.height});
    }
    const std::vector<PixelRect> put = putRects(changed, 640, 360, 256);
    for (const PixelRect& r : changed) {
        for (int py = std::max(r.y, 0); py < std::min(r.y + r.height, 360); ++py) {
            for (int px = std::max(r.x, 0); px < std::min(r.x + r.width, 640); ++px) {
                ASSERT_TRUE(std::any_of(put.begin(), put.end(), [&](const PixelRect& p) { return holds(p, px, py); }))
                    << px << ", " << py;
            }
        }
    }
    for (const PixelRect& p : put) {
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x + p.width <= 640 && p.y + p.height <= 360 && !p.isEmpty());
    }
    // Cheaper than putting every place as it comes, by the cost the joins count with.
    EXPECT_LT(put.size(), changed.size() / 2);
    EXPECT_LE(area(put) + 256 * static_cast<long>(put.size()), area(changed) + 256 * static_cast<long>(changed.size()));
    EXPECT_TRUE(
        std::is_sorted(put.begin(), put.end(), [](const PixelRect& a, const PixelRect& b) { return a.y < b.y; }));
}
