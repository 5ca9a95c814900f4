#include <gtest/gtest.h>

#include "decorations/art/DecorationArtwork.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/RenderedImage.h"

using namespace quill;
using quill::testing::alphaAt;
using quill::testing::pixel;
using quill::testing::render;

namespace {

QColor opaque(const Rgba& c) { return toQColor(c); }

// Brighter in every channel by at least `by` (a highlight or shade of white lies over it).
bool lighter(const QColor& actual, const QColor& base, int by) {
    return actual.red() >= base.red() + by && actual.green() >= base.green() + by && actual.blue() >= base.blue() + by;
}

QImage hat(SnowmanStyle::Hat hat, Point at, double radius) {
    return render(200, 200, [&](GraphicsContext& ctx) { DecorationArtwork::drawHat(hat, at, radius, ctx); });
}

}  // namespace

TEST(DecorationArtwork, SmallBeanieHighlightsItsBodyOnly) {
    // Radius 10 at (50, 60): body (41, 49.5, 18 × 13), band (40, 58.1, 20 × 4), pompom 4.4 × 4.4 at (47.8, 47.2).
    const QImage image = hat(SnowmanStyle::Hat::beanie, {50, 60}, 10);
    // The highlight's centre is at 28 % and 23 % of the body: (46.0, 52.5).
    EXPECT_TRUE(lighter(pixel(image, 46, 52), opaque(DecorationArtwork::green), 60))
        << ::testing::PrintToString(pixel(image, 46, 52));
    EXPECT_PIXEL(image, 50, 49, opaque(DecorationArtwork::cream), 1);  // pompom: too small for a highlight
    EXPECT_PIXEL(image, 42, 59, opaque(DecorationArtwork::pine), 1);   // band: too thin for a shade
    EXPECT_PIXEL(image, 58, 59, opaque(DecorationArtwork::pine), 1);
    EXPECT_EQ(alphaAt(image, 50, 46), 0);  // nothing above the pompom
}

TEST(DecorationArtwork, LargeTopHatShadesOnlyItsCrown) {
    // Radius 30 at (100, 150): crown (78.4, 111, 43.2 × 40.5), band (78.4, 142.5, 43.2 × 6.3),
    // brim (66.4, 148.8, 67.2 × 7.2).
    const QImage image = hat(SnowmanStyle::Hat::topHat, {100, 150}, 30);
    const QColor ink = opaque(DecorationArtwork::ink);
    EXPECT_TRUE(lighter(pixel(image, 81, 113), ink, 25)) << ::testing::PrintToString(pixel(image, 81, 113));
    // At 42 % of the diagonal the shade is fully transparent.
    EXPECT_PIXEL(image, 96.5, 128, ink, 2);
    EXPECT_PIXEL(image, 100, 145, opaque(DecorationArtwork::red), 1);  // band, flat
    EXPECT_PIXEL(image, 70, 152, ink, 1);                              // brim, flat
    EXPECT_PIXEL(image, 130, 152, ink, 1);
    // The crown's corners have radius 3 (not a quarter of its height).
    EXPECT_EQ(alphaAt(image, 78, 111), 0);
    EXPECT_GT(alphaAt(image, 79, 113), 0);
}

TEST(DecorationArtwork, SantaHatLayersConeBrimAndPompom) {
    // Radius 30 at (100, 150): cone up to (91, 109.5) and (131.5, 132), pompom (121.9, 123.9, 14.4 × 14.4),
    // brim (70, 144.6, 58.5 × 10.5).
    const QImage image = hat(SnowmanStyle::Hat::santa, {100, 150}, 30);
    EXPECT_PIXEL(image, 100, 130, opaque(DecorationArtwork::red), 1);
    EXPECT_EQ(alphaAt(image, 80, 112), 0);  // left of the cone's tip
    // The pompom is 14.4 pt wide, so it gets a highlight (cream brightens only in blue).
    const QColor cream = opaque(DecorationArtwork::cream);
    EXPECT_GT(pixel(image, 125, 127).blue(), cream.blue() + 10);
    // The brim is 10.5 pt tall, so it is shaded: lighter at its top-left than at its bottom-right.
    EXPECT_GT(pixel(image, 72, 146).blue(), pixel(image, 126, 153).blue() + 20);
}

TEST(DecorationArtwork, HatsLeaveTheContextAsFound) {
    for (const auto kind : SnowmanStyle::allHats) {
        const QImage image = render(100, 100, [&](GraphicsContext& ctx) {
            ctx.setFillColor({0, 0, 1, 1});
            ctx.setAlpha(0.5);
            DecorationArtwork::drawHat(kind, {50, 90}, 20, ctx);
            EXPECT_EQ(ctx.transform(), AffineTransform{});
            ctx.fillRect({0, 0, 10, 10});
        });
        EXPECT_PIXEL(image, 5, 5, quill::testing::rgba8(0, 0, 255, 128), 2);
    }
}

TEST(DecorationArtwork, TranslucentIceGetsNoHighlight) {
    const QImage image = render(60, 60, [](GraphicsContext& ctx) {
        DecorationArtwork::fillHighlightedEllipse({10, 10, 40, 40}, DecorationArtwork::ice, ctx);
    });
    EXPECT_PIXEL(image, 21, 19, pixel(image, 30, 30), 1);
    EXPECT_PIXEL(image, 30, 30, opaque(DecorationArtwork::ice), 2);
}
