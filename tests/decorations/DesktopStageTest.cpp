/*
 * Checks how a stage of usable frames and Dock rectangles narrows a display to the area for
 * decorations. The largest piece of a usable frame on the display sets the bounds, a Dock can push
 * one side in further, and margins come off last.
 */
#include <gtest/gtest.h>

#include "decorations/DesktopStage.h"

using namespace quill;

TEST(DesktopStage, FrameOnDisplayTable) {
    const Rect display(0, 0, 1440, 900);
    struct Case {
        const char* what;
        DesktopStage stage;
        Rect display;
        Rect expected;
    };
    // Margins are 12 points, but 6 above a raised bottom or a bottom Dock: a Dock top at 830 gives
    // 830 - 6 = 824, which is 37 + 787. A bottom at 896 is within 4 points of the edge and counts
    // as 900, giving 888. A Dock counts up to 8 points from its edge, and a size that would turn
    // negative becomes 0.
    const Case cases[] = {
        {"empty stage", {}, display, Rect(12, 12, 1416, 876)},
        {"menu bar and raised bottom", {{Rect(0, 25, 1440, 805)}, {}}, display, Rect(12, 37, 1416, 787)},
        {"bottom within 4 pt", {{Rect(0, 25, 1440, 871)}, {}}, display, Rect(12, 37, 1416, 851)},
        {"bottom 15 pt up", {{Rect(0, 25, 1440, 860)}, {}}, display, Rect(12, 37, 1416, 842)},
        {"bottom Dock", {{Rect(0, 25, 1440, 875)}, {Rect(400, 830, 640, 70)}}, display, Rect(12, 37, 1416, 787)},
        {"left Dock", {{Rect(0, 25, 1440, 875)}, {Rect(0, 200, 60, 500)}}, display, Rect(72, 37, 1356, 851)},
        {"right Dock", {{Rect(0, 25, 1440, 875)}, {Rect(1380, 200, 60, 500)}}, display, Rect(12, 37, 1356, 851)},
        {"left Dock 8 pt in", {{}, {Rect(8, 200, 60, 500)}}, display, Rect(80, 12, 1348, 876)},
        {"left Dock 9 pt in", {{}, {Rect(9, 200, 60, 500)}}, display, Rect(12, 12, 1416, 876)},
        {"bottom Dock 8 pt up", {{}, {Rect(400, 792, 640, 100)}}, display, Rect(12, 12, 1416, 774)},
        {"horizontal Dock at the top", {{}, {Rect(400, 0, 640, 70)}}, display, Rect(12, 12, 1416, 876)},
        {"square Dock", {{}, {Rect(0, 800, 100, 100)}}, display, Rect(12, 12, 1416, 876)},
        {"Dock on another display", {{}, {Rect(1500, 830, 640, 70)}}, display, Rect(12, 12, 1416, 876)},
        // Two equal pieces: the first listed decides.
        {"equal pieces", {{Rect(0, 0, 720, 900), Rect(720, 0, 720, 900)}, {}}, display, Rect(12, 12, 696, 876)},
        {"larger later piece", {{Rect(0, 0, 700, 900), Rect(700, 0, 740, 900)}, {}}, display, Rect(712, 12, 716, 876)},
        {"frame elsewhere", {{Rect(2000, 0, 100, 100)}, {}}, display, Rect(12, 12, 1416, 876)},
        {"insets cross", {}, Rect(0, 0, 20, 20), Rect(12, 12, 0, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.stage.frame(c.display), c.expected) << c.what;
}
