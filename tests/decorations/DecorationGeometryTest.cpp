#include <gtest/gtest.h>

#include "decorations/DecorationGeometry.h"

using namespace quill;
namespace A = DecorationArtwork;

TEST(DecorationGeometry, BoundsGrowTheKindBoxAndScaleAroundTheAnchor) {
    DecorationItem tree{.kind = DecorationKind::tree};
    EXPECT_EQ(A::bounds(tree, {100, 200}), Rect(54, 90, 92, 112));
    tree.scale = 2;
    EXPECT_EQ(A::bounds(tree, {100, 200}), Rect(8, -20, 184, 224));
    tree.scale = 1.5;
    tree.presentationScale = 0.5;  // measured at scale x presentationScale
    EXPECT_EQ(A::bounds(tree, {0, 0}), Rect(-34.5, -82.5, 69, 84));

    const DecorationItem boat{.kind = DecorationKind::boat};
    EXPECT_EQ(A::bounds(boat, {0, 0}), Rect(-33, -74, 66, 76));
    // Every box stands on its anchor, centred (before the margin).
    for (DecorationKind kind : allDecorationKinds) {
        if (kind == DecorationKind::lights) continue;
        const Rect b = A::artworkBox(kind);
        EXPECT_EQ(b.maxY(), 0) << rawValue(kind);
        EXPECT_EQ(b.midX(), 0) << rawValue(kind);
    }
}

TEST(DecorationGeometry, LightStringBoxComesFromSpanAndSag) {
    DecorationItem lights{.kind = DecorationKind::lights};
    lights.span = 180;
    lights.sag = 20;
    EXPECT_EQ(A::bounds(lights, {0, 0}), Rect(-98, -8, 196, 47));
    lights.span = 600;
    lights.sag = 0;
    lights.scale = 0.5;
    EXPECT_EQ(A::bounds(lights, {10, 10}), Rect(10 - 154, 6, 308, 13.5));
}

TEST(DecorationGeometry, ResizeHandleReachesExactly13PointsFromGrownCorners) {
    const DecorationItem tree{.kind = DecorationKind::tree};
    // Box (54, 90, 92, 112) grown by 4: corners (50, 86), (150, 86), (50, 206), (150, 206).
    const Point anchor{100, 200};
    const Point corners[] = {{50, 86}, {150, 86}, {50, 206}, {150, 206}};
    for (Point c : corners) {
        EXPECT_TRUE(A::resizeHandle(tree, anchor, c));
        EXPECT_TRUE(A::resizeHandle(tree, anchor, {c.x, c.y + (c.y < 100 ? -13 : 13)}));
        EXPECT_FALSE(A::resizeHandle(tree, anchor, {c.x, c.y + (c.y < 100 ? -13.01 : 13.01)}));
    }
    EXPECT_TRUE(A::resizeHandle(tree, anchor, {50 + 5, 86 + 12}));      // hypot(5, 12) = 13
    EXPECT_FALSE(A::resizeHandle(tree, anchor, {50 + 9.2, 86 + 9.2}));  // 13.01 away
    EXPECT_FALSE(A::resizeHandle(tree, anchor, {100, 150}));            // inside, far from corners
}
