#include <gtest/gtest.h>

#include "desktop/DecorationPanelOrder.h"

namespace quill {
namespace {

using Level = DecorationLevel;

Uuid id(std::uint8_t n) {
    Uuid u;
    u.bytes[0] = n;
    return u;
}
const Uuid a = id(1);
const Uuid b = id(2);
const Uuid c = id(3);

PanelSlot front(PanelKey key) { return {key, Level::inFrontInput}; }
PanelSlot behind(PanelKey key) { return {key, Level::behindAppsInput}; }

struct Case {
    const char* name;
    std::vector<PanelSlot> wanted;
    std::vector<PanelSlot> applied;
    std::set<PanelKey> placedAnew;
    std::vector<PanelRestack> restacks;
};

TEST(DecorationPanelOrderTest, RestacksFromTheFirstPanelOutOfOrder) {
    const Case cases[] = {
        {"the order held", {front(a), front(b)}, {front(a), front(b)}, {}, {}},
        {"nothing stacked yet", {front(a), front(b)}, {}, {}, {{0, {}}, {1, 0}}},
        {"added on top", {front(a), front(b)}, {front(a)}, {b}, {{1, 0}}},
        // Shown anew at its level's own place: everything above it follows again.
        {"added under the others",
         {front(c), front(a), front(b)},
         {front(a), front(b)},
         {c},
         {{0, {}}, {1, 0}, {2, 1}}},
        {"two swapped", {front(b), front(a)}, {front(a), front(b)}, {}, {{0, {}}, {1, 0}}},
        // The panel that stood over the gone one follows its new neighbour.
        {"one gone between", {front(a), front(c)}, {front(a), front(b), front(c)}, {}, {{1, 0}}},
        {"one gone at the bottom", {front(b), front(c)}, {front(a), front(b), front(c)}, {}, {{0, {}}, {1, 0}}},
        {"one gone on top", {front(a), front(b)}, {front(a), front(b), front(c)}, {}, {}},
        {"one shown again in place",
         {front(a), front(b), front(c)},
         {front(a), front(b), front(c)},
         {b},
         {{1, 0}, {2, 1}}},
        // Each level's first panel goes to that level's place; snowmen are keyed by their stack.
        {"moved behind the apps",
         {behind(a), behind(b), front(7)},
         {front(a), front(b), front(7)},
         {a, b},
         {{0, {}}, {1, 0}, {2, {}}}},
        {"a snowman between", {front(a), front(7), front(c)}, {front(a), front(c)}, {7}, {{1, 0}, {2, 1}}},
    };
    for (const Case& t : cases) {
        EXPECT_EQ(panelRestacks(t.wanted, t.applied, t.placedAnew), t.restacks) << t.name;
    }
}

}  // namespace
}  // namespace quill
