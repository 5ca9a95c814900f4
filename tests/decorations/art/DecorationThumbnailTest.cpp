#include <gtest/gtest.h>

#include <cmath>

#include "decorations/art/DecorationArtwork.h"
#include "decorations/art/DecorationThumbnail.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/RenderedImage.h"

using namespace quill;
using quill::testing::alphaAt;
using quill::testing::render;

namespace {

QImage thumbnail(DecorationKind kind, int width, int height) {
    return render(width, height, [&](GraphicsContext& ctx) {
        DecorationThumbnail::draw(kind, Size{double(width), double(height)}, ctx);
    });
}

// The smallest rectangle of pixels with any coverage.
QRect paintedRect(const QImage& image) {
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0) r = r.united(QRect(x, y, 1, 1));
    return r;
}

}  // namespace

TEST(DecorationThumbnail, FitsTheKindsBoxIntoNinetyPercentOfTheReducedCell) {
    struct Case {
        DecorationKind kind;
        Size size;
        double scale;
    };
    // 0.9 x min((w - 4) / box width, (h - 6) / box height), boxes grown by 2 pt.
    const Case cases[] = {
        {DecorationKind::tree, {48, 48}, 0.9 * 42.0 / 112}, {DecorationKind::star, {48, 48}, 0.9 * 42.0 / 60},
        {DecorationKind::boat, {48, 48}, 0.9 * 42.0 / 76},  {DecorationKind::wreath, {30, 36}, 0.9 * 26.0 / 64},
        {DecorationKind::gift, {30, 36}, 0.9 * 26.0 / 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.kind));
        const auto placement = DecorationThumbnail::placement(c.kind, c.size);
        EXPECT_NEAR(placement.scale, c.scale, 1e-12);
        const Rect box = DecorationArtwork::bounds(DecorationItem{.kind = c.kind}, {0, 0});
        EXPECT_EQ(placement.boxCenter, (Point{box.midX(), box.midY()}));
        // The picture lies inside the scaled box, centred in the cell.
        const QImage image = thumbnail(c.kind, static_cast<int>(c.size.width), static_cast<int>(c.size.height));
        const QRect painted = paintedRect(image);
        const double w = box.width() * c.scale, h = box.height() * c.scale;
        EXPECT_GE(painted.left(), std::floor(c.size.width / 2 - w / 2));
        EXPECT_LE(painted.right() + 1, std::ceil(c.size.width / 2 + w / 2));
        EXPECT_GE(painted.top(), std::floor(c.size.height / 2 - h / 2));
        EXPECT_LE(painted.bottom() + 1, std::ceil(c.size.height / 2 + h / 2));
        EXPECT_GT(painted.width(), 0.6 * w);
    }
}

TEST(DecorationThumbnail, AreStillPictures) {
    for (const DecorationKind kind : allDecorationKinds) {
        EXPECT_EQ(thumbnail(kind, 48, 48), thumbnail(kind, 48, 48)) << rawValue(kind);
        EXPECT_GT(paintedRect(thumbnail(kind, 48, 48)).width(), 10) << rawValue(kind);
    }
}

TEST(DecorationThumbnail, LightStringKeepsItsOwnDesignCentredInTheFrame) {
    // In its own 96 x 48 frame at scale 1, unmoved: the wire starts at (5, 9).
    const QImage palette = thumbnail(DecorationKind::lights, 96, 48);
    EXPECT_GT(alphaAt(palette, 5.5, 9), 100);
    EXPECT_EQ(alphaAt(palette, 2, 9), 0);
    EXPECT_EQ(palette, render(96, 48, [](GraphicsContext& ctx) {
                  ChristmasLightsThumbnailArtwork::draw(ctx, {96, 48});
              }));
    // In the inspector's 30 x 36 it is scaled by 0.3125 and moved down 10.5 pt: nothing above
    // or below the 15 pt band.
    const QImage inspector = thumbnail(DecorationKind::lights, 30, 36);
    const QRect painted = paintedRect(inspector);
    EXPECT_GE(painted.top(), 10);
    EXPECT_LE(painted.bottom(), 25);
    EXPECT_GT(alphaAt(inspector, 1.7, 10.5 + 9 * 0.3125), 40);
}

TEST(DecorationThumbnail, LightBulbsTurnOutwardTowardTheEnds) {
    // The middle bulb hangs straight (its body is symmetric about x = 48), the outer ones turn by
    // ∓0.12 rad so that their tips swing toward the middle.
    const QImage image = thumbnail(DecorationKind::lights, 96, 48);
    const double t = 3.0 / 6;
    const double y = 9 + 32 * t * (1 - t) + 18;
    EXPECT_EQ(alphaAt(image, 48 - 3, y), alphaAt(image, 48 + 2, y));
    EXPECT_GT(alphaAt(image, 48 - 3, y), 0);
    // The first bulb's tip lies 22 pt down its turned axis: right of its hanging point.
    const double t0 = 1.0 / 6;
    const Point top{5 + 86 * t0, 9 + 32 * t0 * (1 - t0)};
    const Point tip{top.x - 21 * std::sin(-0.12), top.y + 21 * std::cos(-0.12)};
    EXPECT_GT(alphaAt(image, tip.x, tip.y), 100);
}
