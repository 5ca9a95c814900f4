#include "platform/core/PutRects.h"

#include <algorithm>
#include <cstdint>

namespace quill {

namespace {

struct Box {
    int x0, y0, x1, y1;
    long area() const { return static_cast<long>(x1 - x0) * (y1 - y0); }
};

Box united(const Box& a, const Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// What joining two boxes saves: the two requests' pixels and one request's cost less the joined
// box's pixels. It pays when that is not negative.
long joinSaving(const Box& a, const Box& b, long requestCost) {
    return a.area() + b.area() + requestCost - united(a, b).area();
}

}  // namespace

std::vector<PixelRect> putRects(std::span<const PixelRect> changed, int width, int height, int rowGrid,
                                long requestCost) {
    const long grid = std::max(rowGrid, 1);
    std::vector<Box> boxes;
    boxes.reserve(changed.size());
    for (const PixelRect& r : changed) {
        if (r.isEmpty()) continue;
        // Widened before clipping so that huge edges cannot overflow.
        const long x0 = std::max<long>(r.x, 0);
        const long y0 = std::max<long>(r.y, 0) / grid * grid;
        const long x1 = std::min<long>(static_cast<long>(r.x) + r.width, width);
        const long y1 = std::min<long>((static_cast<long>(r.y) + r.height + grid - 1) / grid * grid, height);
        if (x0 < x1 && y0 < y1) {
            boxes.push_back({static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)});
        }
    }
    // Top to bottom, each row from the left: one comparison of a key a box, both edges being
    // inside [0, 2^31).
    const auto key = [](const Box& b) {
        return static_cast<std::uint64_t>(b.y0) << 32 | static_cast<std::uint32_t>(b.x0);
    };
    std::sort(boxes.begin(), boxes.end(), [&](const Box& a, const Box& b) { return key(a) < key(b); });

    // A box joins the open box it pays most to join; a grown box may then swallow other open
    // boxes. Boxes that end far above the incoming ones are closed: a join across a gap of many
    // rows rarely pays, and closing them keeps the search short.
    constexpr int reach = 16;
    std::vector<Box> done;
    std::vector<Box> open;
    for (const Box& incoming : boxes) {
        open.erase(std::remove_if(open.begin(), open.end(),
                                  [&](const Box& b) {
                                      if (b.y1 + reach >= incoming.y0) return false;
                                      done.push_back(b);
                                      return true;
                                  }),
                   open.end());
        Box box = incoming;
        for (bool grew = true; grew;) {
            grew = false;
            auto best = open.end();
            long bestSaving = -1;
            for (auto it = open.begin(); it != open.end(); ++it) {
                const long saving = joinSaving(*it, box, requestCost);
                if (saving > bestSaving) {
                    bestSaving = saving;
                    best = it;
                }
            }
            if (best != open.end()) {
                box = united(*best, box);
                open.erase(best);
                grew = true;
            }
        }
        open.push_back(box);
    }
    done.insert(done.end(), open.begin(), open.end());

    std::vector<PixelRect> result;
    result.reserve(done.size());
    for (const Box& b : done) result.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
    std::sort(result.begin(), result.end(),
              [](const PixelRect& a, const PixelRect& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
    return result;
}

}  // namespace quill
