#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "desktop/WindowLedges.h"

namespace quill::testing {

// One 1440 × 900 display with a menu bar and a 40 pt panel, a back window on it, and ledges built
// from window lists the way the stage builds them; our own process is ownPid.
namespace ledges {

inline constexpr std::int32_t otherPid = 50;
inline constexpr std::int32_t ownPid = 42;

inline SnowOptions options(bool christmas, bool dockSnow, bool bottomSnow, bool accumulation = true) {
    SnowOptions o;
    o.accumulation = accumulation;
    o.christmas = christmas;
    o.dockSnow = dockSnow;
    o.bottomSnow = bottomSnow;
    return o;
}

inline const Rect display{0, 0, 1440, 900};
// Menu bar at the top, a 40 pt panel at the bottom.
inline const Rect usable{0, 28, 1440, 832};
inline const Rect back{100, 300, 400, 300};

}  // namespace ledges

struct WindowLedgesFixture : ::testing::Test {
    LedgeSurroundings s{{ledges::display}, {ledges::usable}, ledges::options(false, false, false), ledges::ownPid, {}};

    std::vector<Ledge> build(const std::vector<WindowListEntry>& entries,
                             std::optional<std::int32_t> excluding = std::nullopt) {
        auto built = windowLedges(entries, s, excluding);
        EXPECT_TRUE(built);
        return built.value_or(std::vector<Ledge>{});
    }
    static const Ledge* find(const std::vector<Ledge>& ledges, LedgeID id) {
        for (const auto& l : ledges) {
            if (l.id == id) return &l;
        }
        return nullptr;
    }
};

}  // namespace quill::testing
