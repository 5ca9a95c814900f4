/*
 * Exercises automatic arrangement, its undo, and the copying of a layout into a preview. The
 * arrangement tests place items, keep a copy, call arrange() and compare both the positions and
 * the message, which counts arranged and kept items. Items on a window are lined up against that
 * window's frame, and free ones are packed into their display; a group that does not fit stays
 * where it was. The undo and mirror tests also use a recording store to check when something is
 * saved.
 */
#include <gtest/gtest.h>

#include "DecorationTestSupport.h"
#include "decorations/DecorationGeometry.h"

using namespace quill;
using namespace quill::testing;

namespace {

// Follows "Arranged N" when nothing had to be kept; crowded() builds the whole text for the other
// case.
const char* const arrangedAll = " decorations with space around each item.";

std::string crowded(int arranged, int kept) {
    return "Arranged " + std::to_string(arranged) + ". Kept " + std::to_string(kept) +
           " in place because their area is too crowded. Try a smaller size or another display.";
}

// The rectangle the item covers now, margin included. The position is dereferenced unchecked, so
// the item's display or window has to be among those passed in.
Rect boxOf(const DecorationScene& scene, const DecorationItem& item, const std::vector<Rect>& displays,
           const WindowFrames& windows = {}) {
    return DecorationArtwork::bounds(item, *scene.position(item, displays, windows));
}

}  // namespace

TEST(DecorationSceneArrange, NothingWithoutDisplaysAndAMessageForNoDecorations) {
    DecorationScene scene;
    scene.place(DecorationKind::tree, 0, Point{5, 5}, oneDisplay);
    const auto before = scene.items();
    // Without displays there is not even a message, unlike the empty scene below, which reports
    // zero arranged items.
    scene.arrange({}, {});
    EXPECT_EQ(scene.items(), before);
    EXPECT_FALSE(scene.arrangementMessage());

    DecorationScene empty;
    empty.arrange(oneDisplay, {});
    EXPECT_EQ(empty.arrangementMessage(), std::string("Arranged 0") + arrangedAll);
    EXPECT_FALSE(empty.canUndoArrangement());
}

TEST(DecorationSceneArrange, WindowDecorationsLineUpCentredOrStay) {
    const std::vector<Rect> displays{Rect(0, 0, 1000, 800)};
    struct Case {
        double windowWidth;
        bool fits;
    };
    // Three boxes of 40 with gaps of 16 take 3 * 40 + 2 * 16 = 152. A width of 176 leaves exactly
    // 12 at each end and fits; 170 leaves only 9, and the whole row stays put.
    for (const Case c : {Case{200, true}, Case{176, true}, Case{170, false}}) {
        DecorationScene scene;
        const Rect W(300, 400, c.windowWidth, 200);
        for (int i = 0; i < 3; ++i) {
            scene.place(DecorationKind::star, 0, std::nullopt, displays, 4, W);
            // Placing an item selects it, so this scales the star just added. Its box is 58 wide
            // at scale 1, hence 40 here.
            scene.updateSelected([](DecorationItem& item) { item.scale = 40.0 / 58; });
        }
        const auto before = scene.items();
        scene.arrange(displays, {{4, W}});
        if (!c.fits) {
            EXPECT_EQ(scene.items(), before) << c.windowWidth;
            EXPECT_EQ(scene.arrangementMessage(), crowded(0, 3));
            continue;
        }
        // Total 152: the boxes start (W.width - 152) / 2 from the left edge, 56 pt apart.
        const double first = (c.windowWidth - 152) / 2;
        for (int i = 0; i < 3; ++i) {
            // Measured from the window's left edge: for a width of 200 the boxes start at 24, 80
            // and 136.
            EXPECT_NEAR(boxOf(scene, scene.items()[i], displays, {{4, W}}).minX() - W.minX(), first + 56 * i, 1e-9)
                << c.windowWidth;
        }
        EXPECT_EQ(scene.arrangementMessage(), std::string("Arranged 3") + arrangedAll);
    }

    // A window missing from the frames keeps its decorations and counts them as kept.
    DecorationScene scene;
    // Window 9 has a frame while the star is placed but is absent from the frames given to
    // arrange() below. The gift belongs to no window and is still arranged, so the message counts
    // one of each.
    scene.place(DecorationKind::star, 0, std::nullopt, displays, 9, Rect(0, 0, 400, 100));
    scene.place(DecorationKind::gift, 0, std::nullopt, displays);
    const auto windowItem = scene.items()[0];
    scene.arrange(displays, {});
    EXPECT_EQ(scene.items()[0], windowItem);
    EXPECT_EQ(scene.arrangementMessage(), crowded(1, 1));
}

TEST(DecorationSceneArrange, DisplayPackingRowsAndClearance) {
    DecorationScene scene;
    scene.updateStage({Rect(0, 0, 424, 600)}, {});  // usable frame (12, 12, 400, 576)
    const std::vector<Rect> displays{Rect(0, 0, 424, 600)};
    scene.place(DecorationKind::tree, 0, Point{300, 300}, displays);
    scene.place(DecorationKind::tree, 0, Point{100, 100}, displays);
    scene.place(DecorationKind::lights, 0, Point{200, 500}, displays);
    scene.arrange(displays, {});
    const auto& items = scene.items();
    const Rect first = boxOf(scene, items[0], displays);
    const Rect second = boxOf(scene, items[1], displays);
    const Rect lights = boxOf(scene, items[2], displays);
    EXPECT_EQ(first.minX(), 12);
    EXPECT_EQ(first.maxY(), 588) << "bottom on the frame's bottom edge";
    // The first box spans 12 to 104, or to 112 with its clearance of 8. An offset of 96 starts the
    // second at 108, too early; 108 starts it at 120. Both are multiples of 12.
    EXPECT_EQ(second.minX(), 12 + 108) << "96 would meet the first box grown by 8; 108 is the next step";
    EXPECT_EQ(second.maxY(), 588);
    EXPECT_EQ(lights.minY(), 12) << "a light string hangs from the top";
    EXPECT_EQ(lights.minX(), 12);
    EXPECT_EQ(scene.arrangementMessage(), std::string("Arranged 3") + arrangedAll);
}

TEST(DecorationSceneArrange, CrowdedDisplayKeepsEveryDecoration) {
    const std::vector<Rect> displays{Rect(0, 0, 300, 300), Rect(300, 0, 1000, 800)};
    DecorationScene scene;
    // The first display has 276 by 276 usable points. Three trees side by side need 3 * 92 + 2 * 8
    // = 292, and three rows need at least 336, so two by two is the most that fits, and six
    // cannot.
    for (int i = 0; i < 6; ++i) scene.place(DecorationKind::tree, 0, Point{150, 150}, displays);
    scene.place(DecorationKind::gift, 1, Point{900, 100}, displays);
    const auto before = scene.items();
    scene.arrange(displays, {});
    for (int i = 0; i < 6; ++i) EXPECT_EQ(scene.items()[i], before[i]) << "even the ones that would fit";
    // The gift is on the other display, which is packed separately, so one crowded display does
    // not hold back the next.
    EXPECT_NE(scene.items()[6], before[6]);
    EXPECT_EQ(scene.arrangementMessage(), crowded(1, 6));

    // An item larger than the usable frame crowds its display at once.
    DecorationScene big;
    big.place(DecorationKind::lights, 0, std::nullopt, {Rect(0, 0, 200, 200)});
    // A span of 1200 makes a box 1216 wide, against 176 usable points.
    big.updateSelected([](DecorationItem& i) { i.span = 1200; });
    big.arrange({Rect(0, 0, 200, 200)}, {});
    EXPECT_EQ(big.arrangementMessage(), crowded(0, 1));
}

TEST(DecorationSceneArrange, UndoOnceWhileItemsStayAsArranged) {
    RecordingDefaults store;
    DecorationScene scene(&store);
    scene.place(DecorationKind::tree, 0, Point{700, 300}, oneDisplay);
    scene.place(DecorationKind::gift, 0, Point{300, 300}, oneDisplay);
    const auto original = scene.items();

    scene.arrange(oneDisplay, {});
    const auto arranged = scene.items();
    ASSERT_NE(arranged, original);
    EXPECT_EQ(store.storedItems(), arranged);
    EXPECT_TRUE(scene.canUndoArrangement());

    // Arranging again changes nothing, saves nothing, and the first snapshots still undo.
    int writes = store.writes;
    // Fresh snapshots at this point would hold the arranged positions, and undo would then have
    // nothing to bring back.
    scene.arrange(oneDisplay, {});
    EXPECT_EQ(store.writes, writes);
    EXPECT_TRUE(scene.canUndoArrangement());

    // Moving one disables undo; moving it back exactly enables it again.
    const auto x = scene.items()[0].x;
    scene.update(arranged[0].id, [](DecorationItem& i) { i.x = 0.01; });
    EXPECT_FALSE(scene.canUndoArrangement());
    // Has no effect while undo is unavailable; the unchanged message shows that it did not pretend
    // to restore anything.
    scene.undoArrangement();
    EXPECT_NE(scene.arrangementMessage(), "Restored your previous layout.");
    scene.update(arranged[0].id, [x](DecorationItem& i) { i.x = x; });
    // Availability comes from comparing the items with their arranged state, not from a flag that
    // an edit clears for good. The saved x has to match exactly for this to be true again.
    EXPECT_TRUE(scene.canUndoArrangement());

    scene.undoArrangement();
    EXPECT_EQ(scene.items(), original);
    EXPECT_EQ(store.storedItems(), original);
    EXPECT_EQ(scene.arrangementMessage(), "Restored your previous layout.");
    writes = store.writes;
    // The first undo used up the snapshots, so a repeat neither changes the items nor writes to
    // the store.
    scene.undoArrangement();
    EXPECT_EQ(scene.items(), original);
    EXPECT_EQ(store.writes, writes);
}

TEST(DecorationSceneMirror, CopiesOntoTheDemonstrationDisplay) {
    const Rect sample(115, 190, 490, 155);
    const std::vector<Rect> desktop{Rect(0, 0, 1440, 900)};
    DecorationItem desk{.kind = DecorationKind::tree, .displayIndex = 0, .displayID = "DP-1", .x = 0.25, .y = 0.8};
    DecorationItem onWindow{.kind = DecorationKind::star, .windowID = 77, .windowOffset = 100};
    DecorationItem offList{.kind = DecorationKind::gift, .windowID = 78, .windowOffset = 245};
    DecorationItem middle{.kind = DecorationKind::star, .windowID = 77};
    const WindowFrames windows{{77, Rect(50, 50, 400, 300)}};

    DecorationScene preview;
    preview.reserve(2);
    preview.mirrorForPreview({desk, onWindow, offList, middle}, onWindow.id, sample, windows, desktop);
    const auto& copies = preview.items();
    ASSERT_EQ(copies.size(), 4u);
    EXPECT_EQ(copies[0].id, desk.id);
    EXPECT_EQ(copies[0].displayIndex, 0);
    EXPECT_FALSE(copies[0].displayID);
    EXPECT_EQ(copies[0].x, 0.25);
    EXPECT_EQ(copies[0].y, 0.8);
    // The desktop is 900 high, so the copy is drawn at 390 / 900, about 0.43 of its size. The
    // relative x and y carry over unchanged.
    EXPECT_DOUBLE_EQ(copies[0].presentationScale, 390.0 / 900);
    EXPECT_EQ(copies[1].windowID, 1u);
    // The offset keeps its proportion of the window width: 100 of 400 is a quarter, and a quarter
    // of the sample's 490 is 122.5.
    EXPECT_DOUBLE_EQ(*copies[1].windowOffset, 122.5);
    EXPECT_EQ(copies[2].windowOffset, 245) << "measured against the sample window";
    EXPECT_EQ(copies[3].windowOffset, 245) << "no offset: the middle";
    EXPECT_EQ(preview.selectedID(), onWindow.id);
    EXPECT_EQ(preview.reservedSlots(), 2);

    // Pushed 8 pt inside the sample window; the right-hand limit wins when it does not fit.
    DecorationItem edge{.kind = DecorationKind::star, .windowID = 77, .windowOffset = 0};
    preview.mirrorForPreview({edge}, std::nullopt, sample, windows, {});
    const Rect box = DecorationArtwork::bounds(preview.items()[0], {0, 0});
    // The box is measured around an anchor at 0, so its minX is negative; adding its size to 8
    // puts the left edge exactly 8 inside the window.
    EXPECT_EQ(*preview.items()[0].windowOffset, 8 - box.minX());
    EXPECT_EQ(preview.items()[0].presentationScale, 1) << "no displays: the source's factor";

    std::vector<DecorationItem> many(35, desk);
    // The copies of desk share its id; distinct ones let the check below tell which item ended up
    // in the last slot.
    for (auto& item : many) item.id = Uuid::random();
    preview.mirrorForPreview(many, std::nullopt, sample, {}, desktop);
    // The first 30 are kept in order and the remaining five are dropped.
    EXPECT_EQ(preview.items().size(), 30u);
    EXPECT_EQ(preview.items()[29].id, many[29].id);

    const Uuid kept = Uuid::random();
    preview.mirrorForPreview({}, kept, sample, {}, desktop);
    EXPECT_TRUE(preview.items().empty());
    // The selection is taken as given, even when no item in the preview has that id.
    EXPECT_EQ(preview.selectedID(), kept);

    RecordingDefaults store;
    DecorationScene desktopScene(&store);
    // Counted after construction, so only a write caused by mirroring would show.
    const int writes = store.writes;
    desktopScene.mirrorForPreview({desk}, std::nullopt, sample, {}, desktop);
    // A scene with a store refuses to mirror, which keeps preview copies from replacing the saved
    // layout.
    EXPECT_TRUE(desktopScene.items().empty());
    EXPECT_EQ(store.writes, writes);
}
