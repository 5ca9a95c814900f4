/*
 * Checks where a scene puts a new decoration and where it later shows and finds it. Placing turns
 * a grid slot or a given point into fractions of a display, plus an offset when a window is
 * involved. position turns those back into a point for the displays and windows passed in, and
 * hitTest needs such a point to find an item. The expected coordinates are worked out by hand,
 * with y growing downwards, so a bottom edge is the larger value.
 */
#include <gtest/gtest.h>

#include <limits>

#include "DecorationTestSupport.h"
#include "decorations/DecorationGeometry.h"

using namespace quill;
using namespace quill::testing;

namespace {

const double infinity = std::numeric_limits<double>::infinity();

// The anchor the grid gave, read back from the stored fractions of display D.
Point anchorOf(const DecorationItem& item, const Rect& D) {
    return {D.minX() + item.x * D.width(), D.minY() + item.y * D.height()};
}

// Throws for an unknown id, which fails the test instead of handing back a wrong item. Callers
// here read the result within the same expression and hold no reference across a later place.
const DecorationItem& byID(const DecorationScene& scene, const Uuid& id) {
    for (const auto& item : scene.items()) {
        if (item.id == id) return item;
    }
    throw std::runtime_error("no item");
}

}  // namespace

TEST(DecorationScenePlace, GridSlotsOnDisplaysAndWindows) {
    // 1,000 pt wide: 6 columns, spacing 174.
    const std::vector<Rect> displays{Rect(0, 0, 1000, 800)};
    DecorationScene scene;
    std::vector<Point> anchors;
    for (int i = 0; i < 7; ++i) {
        const auto id = scene.place(DecorationKind::gift, 0, std::nullopt, displays);
        anchors.push_back(anchorOf(byID(scene, *id), displays[0]));
    }
    // Slots start 65 from the sides and 35 above the bottom. The spacing shares what is left:
    // (1000 - 2 * 65) / 5 = 174, which puts column 5 at 935, again 65 from the edge.
    EXPECT_EQ(anchors[0], (Point{65, 765}));
    EXPECT_EQ(anchors[1], (Point{239, 765}));
    EXPECT_EQ(anchors[5], (Point{65 + 5 * 174, 765}));
    EXPECT_EQ(anchors[6], (Point{65, 655})) << "column 0, row 1: bottom - 145";
    // Light strings count the same siblings but stack from the top.
    const auto lights = scene.place(DecorationKind::lights, 0, std::nullopt, displays);
    // Seven gifts come before, so this is slot 7: column 1, row 1. Rows of lights start at 85 and
    // step 70 down.
    EXPECT_EQ(anchorOf(byID(scene, *lights), displays[0]), (Point{65 + 174, 85 + 70}));

    // These widths fall on either side of the step from one column to two. With one column, items
    // stack upwards by 110 from 450 - 35 = 415; with two, the spacing is 300 - 130 = 170, so the
    // second stands at 165 + 170 = 335.
    for (double width : {250.0, 300.0}) {
        const std::vector<Rect> d{Rect(100, 50, width, 400)};
        DecorationScene s;
        std::vector<Point> got;
        for (int i = 0; i < 3; ++i)
            got.push_back(anchorOf(byID(s, *s.place(DecorationKind::tree, 0, std::nullopt, d)), d[0]));
        if (width == 250) {
            EXPECT_EQ(got, (std::vector<Point>{{165, 415}, {165, 305}, {165, 195}}));
        } else {
            EXPECT_EQ(got, (std::vector<Point>{{165, 415}, {335, 415}, {165, 305}}));
        }
    }

    // On a window: the window's width sets the grid, the anchor rides its top edge, and only the
    // window's own decorations are siblings.
    const Rect window(200, 300, 500, 300);
    const auto w1 = scene.place(DecorationKind::star, 0, std::nullopt, displays, 42, window);
    const auto w2 = scene.place(DecorationKind::star, 0, std::nullopt, displays, 42, window);
    EXPECT_EQ(byID(scene, *w1).windowOffset, 50);
    // The spacing is (500 - 130) / 3. It has no exact double, hence the tolerant comparison.
    EXPECT_DOUBLE_EQ(*byID(scene, *w2).windowOffset, 50 + 370.0 / 3);  // 4 columns
    EXPECT_EQ(byID(scene, *w2).windowID, 42u);
    EXPECT_EQ(scene.position(byID(scene, *w1), displays, {{42, window}}), (Point{250, 300}));

    // A given point wins over the grid; the new item is selected.
    const auto at = scene.place(DecorationKind::tree, 0, Point{500, 400}, displays);
    EXPECT_EQ(anchorOf(byID(scene, *at), displays[0]), (Point{500, 400}));
    EXPECT_EQ(scene.selectedID(), at);
}

TEST(DecorationScenePlace, DisplayIndexClampingAndIdentifiers) {
    DecorationScene scene;
    scene.configureDisplays({"DP-1", "HDMI-1"});
    // An index outside the list moves to the nearest display, and the identifier follows the moved
    // index, not the one asked for.
    const auto low = scene.place(DecorationKind::tree, -3, std::nullopt, twoDisplays);
    EXPECT_EQ(byID(scene, *low).displayIndex, 0);
    EXPECT_EQ(byID(scene, *low).displayID, "DP-1");
    const auto high = scene.place(DecorationKind::tree, 9, std::nullopt, twoDisplays);
    EXPECT_EQ(byID(scene, *high).displayIndex, 1);
    EXPECT_EQ(byID(scene, *high).displayID, "HDMI-1");

    std::vector<Rect> many;
    // 33 displays make index 32 a real entry of the list, so the refusal comes from the item's own
    // range, 0 to 31, and not from clamping.
    for (int i = 0; i < 33; ++i) many.push_back(Rect(i * 100.0, 0, 100, 100));
    EXPECT_FALSE(scene.place(DecorationKind::tree, 32, std::nullopt, many)) << "display 32 is past the valid range";
    EXPECT_TRUE(scene.place(DecorationKind::tree, 31, std::nullopt, many));
}

TEST(DecorationScenePlace, Refusals) {
    RecordingDefaults store;
    DecorationScene scene(&store);
    const int before = store.writes;
    EXPECT_FALSE(scene.place(DecorationKind::tree, 0, std::nullopt, {}));
    EXPECT_FALSE(scene.place(DecorationKind::tree, 0, std::nullopt, {Rect(0, 0, 1440, 900), Rect(1440, 0, 0, 900)}))
        << "an empty display anywhere refuses every display";
    EXPECT_FALSE(scene.place(DecorationKind::tree, 0, std::nullopt, {Rect(0, 0, infinity, 900)}));
    EXPECT_FALSE(scene.place(DecorationKind::tree, 0, std::nullopt, {Rect::null()}));
    EXPECT_FALSE(scene.place(DecorationKind::tree, 0, Point{infinity, 3}, oneDisplay));
    EXPECT_FALSE(scene.place(DecorationKind::tree, 0, std::nullopt, oneDisplay, 1, Rect(infinity, 0, 100, 10)));
    EXPECT_TRUE(scene.items().empty());
    EXPECT_EQ(store.writes, before);

    // A point off the display is kept in 0...1.
    const auto off = scene.place(DecorationKind::tree, 0, Point{-500, 5000}, oneDisplay);
    EXPECT_EQ(byID(scene, *off).x, 0);
    EXPECT_EQ(byID(scene, *off).y, 1);
}

TEST(DecorationScenePlace, LimitCountsReservedSlots) {
    struct Case {
        int items;
        int reserved;
        bool places;
    };
    // A new item needs items plus reserved slots to be below 30: 28 + 1 = 29 leaves room, 29 + 1
    // and 28 + 2 don't.
    for (const Case c : {Case{29, 1, false}, Case{29, 0, true}, Case{28, 2, false}, Case{28, 1, true}}) {
        DecorationScene scene;
        for (int i = 0; i < c.items; ++i) ASSERT_TRUE(scene.place(DecorationKind::star, 0, std::nullopt, oneDisplay));
        ASSERT_TRUE(scene.reserve(c.reserved));
        EXPECT_EQ(scene.place(DecorationKind::star, 0, std::nullopt, oneDisplay).has_value(), c.places)
            << c.items << " + " << c.reserved;
    }
}

TEST(DecorationScenePosition, DesktopItemsStayInTheUsableFrame) {
    DecorationScene scene;
    // The insets are 12 at the left, top and right but 6 at the bottom: 25 + 805 - 6 = 824, the
    // bottom used below.
    scene.updateStage({Rect(0, 25, 1440, 805)}, {});  // usable frame (12, 37, 1416, 787)
    DecorationItem tree = desktopItem(DecorationKind::tree, 0, 0);
    const Rect box = DecorationArtwork::bounds(tree, {0, 0});  // (-46, -110, 92, 112)
    auto p = scene.position(tree, oneDisplay, {});
    ASSERT_TRUE(p);
    EXPECT_EQ(DecorationArtwork::bounds(tree, *p).minX(), 12) << "left edge on the frame's left edge";
    EXPECT_EQ(DecorationArtwork::bounds(tree, *p).minY(), 37);
    tree.x = 1;
    tree.y = 1;
    p = scene.position(tree, oneDisplay, {});
    // The artwork's far edges meet the frame's: x = 1428 - 46 = 1382 and y = 824 - 2 = 822.
    EXPECT_EQ(*p, (Point{1428 - box.maxX(), 824 - box.maxY()}));
    tree.x = 0.5;
    tree.y = 0.5;
    EXPECT_EQ(*scene.position(tree, oneDisplay, {}), (Point{720, 450})) << "inside: unchanged";
    EXPECT_EQ(tree.x, 0.5) << "stored fractions stay";

    // Wider than the frame: centred on it.
    DecorationItem lights = desktopItem(DecorationKind::lights, 0.1, 0.1);
    lights.span = 1200;
    lights.scale = 2.5;
    p = scene.position(lights, {Rect(0, 0, 800, 600)}, {});
    // The stored 0.1 alone would give 80; the middle of the 800-wide display wins.
    EXPECT_EQ(p->x, 400);

    // Missing or unusable display.
    EXPECT_FALSE(scene.position(tree, {}, {}));
    EXPECT_FALSE(scene.position(tree, {Rect(0, 0, 0, 100)}, {}));
}

TEST(DecorationScenePosition, WindowItemsRideTheTopEdge12PointsInside) {
    DecorationScene scene;
    DecorationItem star{.kind = DecorationKind::star, .windowID = 3};
    const Rect window(100, 200, 400, 300);
    const WindowFrames windows{{3, window}};
    EXPECT_EQ(scene.position(star, oneDisplay, windows), (Point{300, 200})) << "no offset: the middle";
    star.windowOffset = 2;
    const auto p = scene.position(star, oneDisplay, windows);
    // The limit applies to the drawn bounds, not the anchor: 100 + 12 = 112 on the left and 500 -
    // 12 = 488 on the right.
    EXPECT_EQ(DecorationArtwork::bounds(star, *p).minX(), 112);
    star.windowOffset = 1000;
    EXPECT_EQ(DecorationArtwork::bounds(star, *scene.position(star, oneDisplay, windows)).maxX(), 488);
    // Too narrow to fit 12 pt inside: centred.
    EXPECT_EQ(scene.position(star, oneDisplay, {{3, Rect(100, 200, 50, 300)}})->x, 125);
    EXPECT_FALSE(scene.position(star, oneDisplay, {}));
    EXPECT_FALSE(scene.position(star, oneDisplay, {{4, window}}));
}

TEST(DecorationSceneHitTest, TopmostFirstWithinFivePoints) {
    DecorationScene scene;
    const auto below = scene.place(DecorationKind::tree, 0, Point{700, 500}, oneDisplay);
    const auto above = scene.place(DecorationKind::tree, 0, Point{720, 500}, oneDisplay);
    EXPECT_EQ(scene.hitTest({710, 450}, oneDisplay, {}), above);
    // At 660 the upper tree starts 14 away, beyond the margin, so the lower one, covering 654 to
    // 746, is hit.
    EXPECT_EQ(scene.hitTest({660, 450}, oneDisplay, {}), below);
    // The tree at (720, 500) covers x 674...766: 4 pt beyond hits, 6 pt beyond does not.
    EXPECT_EQ(scene.hitTest({770, 450}, oneDisplay, {}), above);
    EXPECT_EQ(scene.hitTest({772, 450}, oneDisplay, {}), std::nullopt);
    // Items without a position are skipped.
    scene.place(DecorationKind::gift, 0, std::nullopt, oneDisplay, 8, Rect(600, 400, 300, 200));
    EXPECT_EQ(scene.hitTest({710, 450}, oneDisplay, {}), above);
}
