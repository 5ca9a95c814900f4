#include <gtest/gtest.h>

#include <cmath>

#include "decorations/ChristmasLightLayout.h"
#include "decorations/art/DecorationArtwork.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/RenderedImage.h"

using namespace quill;
using quill::testing::alphaAt;
using quill::testing::pixel;
using quill::testing::render;

namespace {

struct Motion {
    double time = 0;
    double wind = 0;
    bool animated = false;
    double globeTime = 0;
    bool selected = false;
};

QImage drawn(const DecorationItem& item, Point at, int width, int height, Motion m = {}) {
    return render(width, height, [&](GraphicsContext& ctx) {
        DecorationArtwork::draw(item, at, m.time, m.wind, m.animated, m.globeTime, m.selected, ctx);
    });
}

// Pixels with any coverage, and whether all of them lie inside `allowed` (pixel rectangles that
// merely touch it count as inside).
struct Coverage {
    int painted = 0;
    int outside = 0;
    QPoint firstOutside;
};

Coverage coverage(const QImage& image, const Rect& allowed) {
    Coverage c;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() == 0) continue;
            ++c.painted;
            const bool inside =
                x + 1 > allowed.minX() && x < allowed.maxX() && y + 1 > allowed.minY() && y < allowed.maxY();
            if (!inside && c.outside++ == 0) c.firstOutside = {x, y};
        }
    }
    return c;
}

bool sameImages(const QImage& a, const QImage& b) { return a == b; }

// Mostly covered, in about the given colour.
bool coveredIn(const QColor& actual, const Rgba& color) {
    const QColor c = toQColor(color);
    return actual.alpha() > 150 && std::abs(actual.red() - c.red()) < 12 && std::abs(actual.green() - c.green()) < 12 &&
           std::abs(actual.blue() - c.blue()) < 12;
}

}  // namespace

TEST(DecorationDrawing, EveryKindDrawsInsideItsBoundsAtEveryScale) {
    // Still and in full motion (the strongest sway, a shaken globe, a flickering flame), at the
    // smallest, the default and the largest size, anchored off the pixel grid.
    const Motion still{};
    const Motion moving{.time = 0.7, .wind = 500, .animated = true, .globeTime = 1.2};
    const Motion movingOtherWay{.time = 2.8, .wind = -500, .animated = true, .globeTime = 2.6};
    for (const DecorationKind kind : allDecorationKinds) {
        for (const double scale : {0.35, 1.0, 2.5}) {
            for (const Motion& motion : {still, moving, movingOtherWay}) {
                DecorationItem item{.kind = kind};
                item.scale = scale;
                item.twinkles = true;
                const Point at{300.4, 330.6};
                const QImage image = drawn(item, at, 640, 420, motion);
                const Rect box = DecorationArtwork::bounds(item, at);
                const Coverage c = coverage(image, box.insetBy(-1, -1));
                SCOPED_TRACE(::testing::Message()
                             << rawValue(kind) << " at scale " << scale << ", time " << motion.time);
                EXPECT_GT(c.painted, scale < 1 ? 20 : 100);
                EXPECT_EQ(c.outside, 0) << "first at (" << c.firstOutside.x() << ", " << c.firstOutside.y() << ")";
            }
        }
    }
}

TEST(DecorationDrawing, PresentationScaleMultipliesTheSize) {
    DecorationItem large{.kind = DecorationKind::gift};
    large.scale = 2;
    DecorationItem reduced = large;
    reduced.scale = 4;
    reduced.presentationScale = 0.5;
    EXPECT_TRUE(sameImages(drawn(large, {100, 150}, 200, 160), drawn(reduced, {100, 150}, 200, 160)));
}

TEST(DecorationDrawing, LightStringsHangTheirBulbsOnTheLayout) {
    struct Case {
        double span, sag;
    };
    for (const Case c : {Case{60, 0}, Case{180, 20}, Case{300, 55}, Case{500, 100}}) {
        DecorationItem item{.kind = DecorationKind::lights};
        item.span = c.span;
        item.sag = c.sag;
        const Point at{260, 20};
        const QImage image = drawn(item, at, 520, 160);
        const int n = ChristmasLightLayout::bulbCount(c.span);
        SCOPED_TRACE(::testing::Message() << "span " << c.span << ", sag " << c.sag << ", " << n << " bulbs");
        for (int i = 0; i < n; ++i) {
            const Point p = ChristmasLightLayout::point((i + 1.0) / (n + 1), c.span, c.sag);
            const Rgba& color =
                ChristmasLightLayout::colors[static_cast<std::size_t>(ChristmasLightLayout::paletteIndex(i, n))];
            // The middle of the bulb, 7.5 pt under its point on the wire, below the socket.
            EXPECT_PIXEL(image, at.x + p.x, at.y + p.y + 8.5, toQColor(color), 6) << "bulb " << i;
        }
        // Between the first two bulbs hangs no bulb, at most the faint halos.
        const Point mid = ChristmasLightLayout::point(1.5 / (n + 1), c.span, c.sag);
        EXPECT_LT(alphaAt(image, at.x + mid.x, at.y + mid.y + 8.5), 80);
        // The wire reaches the ends, and no further than its round caps.
        EXPECT_GT(alphaAt(image, at.x - c.span / 2 + 0.5, at.y), 100);
        EXPECT_EQ(alphaAt(image, at.x - c.span / 2 - 3, at.y), 0);
    }
}

TEST(DecorationDrawing, TwinklingChangesTheStringOnlyWhenMotionIsAllowed) {
    DecorationItem item{.kind = DecorationKind::lights};
    item.span = 100;  // four bulbs
    item.twinkles = true;
    const Point at{60, 10};
    const auto frame = [&](double time, bool animated, bool twinkles) {
        DecorationItem i = item;
        i.twinkles = twinkles;
        return drawn(i, at, 120, 60, {.time = time, .animated = animated});
    };
    EXPECT_FALSE(sameImages(frame(0, true, true), frame(1, true, true)));
    EXPECT_TRUE(sameImages(frame(0, false, true), frame(1, false, true)));
    EXPECT_TRUE(sameImages(frame(0, true, false), frame(1, true, false)));
    // Not animated, the bulbs glow fully: the same picture as a string that does not twinkle.
    EXPECT_TRUE(sameImages(frame(0.4, false, true), frame(0.4, true, false)));

    // Bulbs 0 and 3 (and 1 and 2) twinkle together: their halos mirror about the middle.
    const QImage image = frame(0.9, true, true);
    const int n = 4;
    const auto halo = [&](int i) {
        const Point p = ChristmasLightLayout::point((i + 1.0) / (n + 1), item.span, item.sag);
        return pixel(image, at.x + p.x - 6, at.y + p.y + 12);
    };
    EXPECT_EQ(halo(0), halo(3));
    EXPECT_EQ(halo(1), halo(2));
    EXPECT_NE(halo(0).alpha(), halo(1).alpha());
}

TEST(DecorationDrawing, SwayFollowsTheWindOnlyWhenMotionIsAllowed) {
    const DecorationItem tree{.kind = DecorationKind::tree};
    const Point at{80, 130};
    const auto frame = [&](double time, double wind, bool animated) {
        return drawn(tree, at, 160, 140, {.time = time, .wind = wind, .animated = animated});
    };
    EXPECT_FALSE(sameImages(frame(0, 300, true), frame(1, 300, true)));
    EXPECT_TRUE(sameImages(frame(0, 300, false), frame(1, 300, false)));
    EXPECT_TRUE(sameImages(frame(0, 0, true), frame(1, 0, true)));
    EXPECT_TRUE(sameImages(frame(0, 0, true), frame(0, 300, false)));
    // At 280 pt/s the sway has reached its limit.
    EXPECT_TRUE(sameImages(frame(0.5, 280, true), frame(0.5, 900, true)));
    EXPECT_FALSE(sameImages(frame(0.5, 140, true), frame(0.5, 280, true)));
    // Wind from the other side sways alike: only its strength counts.
    EXPECT_TRUE(sameImages(frame(0.5, -400, true), frame(0.5, 400, true)));
}

TEST(DecorationDrawing, SmallMotionsShowOnlyWhenAnimated) {
    // Kinds that move by themselves even without wind, and the motion that moves them.
    struct Case {
        DecorationKind kind;
        double globeTime;
    };
    for (const Case c : {Case{DecorationKind::candle, 0}, Case{DecorationKind::cocoa, 0}, Case{DecorationKind::boat, 0},
                         Case{DecorationKind::snowGlobe, 2}}) {
        const DecorationItem item{.kind = c.kind};
        const auto frame = [&](double time, bool animated) {
            return drawn(item, {40, 70}, 80, 80, {.time = time, .animated = animated, .globeTime = c.globeTime + time});
        };
        SCOPED_TRACE(rawValue(c.kind));
        EXPECT_FALSE(sameImages(frame(0.3, true), frame(0.9, true)));
        EXPECT_TRUE(sameImages(frame(0.3, false), frame(0.9, false)));
    }
    // A globe that is not being shaken stays still even with motion allowed.
    const DecorationItem globe{.kind = DecorationKind::snowGlobe};
    EXPECT_TRUE(sameImages(drawn(globe, {40, 70}, 80, 80, {.time = 0.3, .animated = true}),
                           drawn(globe, {40, 70}, 80, 80, {.time = 0.9, .animated = true})));
}

TEST(DecorationDrawing, TreeTrimmingsComeAndGoWithTheirSwitches) {
    const Point at{60, 120};
    const auto tree = [&](bool lights, bool baubles, bool star) {
        DecorationItem item{.kind = DecorationKind::tree};
        item.treeLights = lights;
        item.treeBaubles = baubles;
        item.treeStar = star;
        return drawn(item, at, 120, 130);
    };
    const QImage bare = tree(false, false, false);
    // The star stands above the top tier; a bauble hangs at (-13, -39); the first bulb lies at
    // (-13.5 - 1.8, -72) + 1.8.
    EXPECT_EQ(alphaAt(bare, at.x, at.y - 106), 0);
    EXPECT_PIXEL(tree(false, false, true), at.x, at.y - 106, toQColor(DecorationArtwork::gold), 2);
    EXPECT_PIXEL(tree(false, true, false), at.x - 13, at.y - 35, toQColor(DecorationArtwork::red), 2);
    EXPECT_PIXEL(tree(true, false, false), at.x - 13.5, at.y - 72 + 1.8, toQColor(DecorationArtwork::gold), 20);
    EXPECT_FALSE(sameImages(bare, tree(true, false, false)));
}

TEST(DecorationDrawing, SelectionFrameRunsFourPointsOutsideTheBoxWithCornerDots) {
    DecorationItem gift{.kind = DecorationKind::gift};
    const Point at{100, 120};
    const QImage plain = drawn(gift, at, 200, 160);
    const QImage selected = drawn(gift, at, 200, 160, {.selected = true});
    // The box (-28, -64, 56, 64) grown by 2 pt is the bounds, and by 4 pt more the frame.
    const Rect frame = DecorationArtwork::bounds(gift, at).insetBy(-4, -4);
    ASSERT_EQ(frame, (Rect{66, 50, 68, 76}));
    // The frame line, half way along its top and left sides.
    EXPECT_PRED2(coveredIn, pixel(selected, frame.midX(), frame.minY()), DecorationArtwork::selectionBlue);
    EXPECT_PRED2(coveredIn, pixel(selected, frame.minX(), frame.midY()), DecorationArtwork::selectionBlue);
    EXPECT_PRED2(coveredIn, pixel(selected, frame.maxX() - 1, frame.midY()), DecorationArtwork::selectionBlue);
    EXPECT_EQ(alphaAt(plain, frame.midX(), frame.minY()), 0);
    // A cream dot centred on each corner, 8 pt across.
    for (const Point corner : {Point{frame.minX(), frame.minY()}, Point{frame.maxX(), frame.minY()},
                               Point{frame.minX(), frame.maxY()}, Point{frame.maxX(), frame.maxY()}}) {
        EXPECT_PIXEL(selected, corner.x - 2, corner.y - 2, toQColor(DecorationArtwork::cream), 2);
        EXPECT_PIXEL(selected, corner.x + 1.5, corner.y + 1.5, toQColor(DecorationArtwork::cream), 2);
    }
    // Nothing beyond the dots.
    EXPECT_EQ(coverage(selected, frame.insetBy(-5, -5)).outside, 0);
}

TEST(DecorationDrawing, SelectedLightStringMarksTheEndsOfItsWire) {
    DecorationItem lights{.kind = DecorationKind::lights};
    lights.scale = 1.5;
    lights.presentationScale = 0.5;
    const Point at{150, 40};
    const QImage image = drawn(lights, at, 300, 120, {.selected = true});
    const double half = 180 * 0.375;
    for (const double x : {at.x - half, at.x + half}) {
        EXPECT_PIXEL(image, x - 2, at.y - 2, toQColor(DecorationArtwork::cream), 2);
        EXPECT_PIXEL(image, x + 1.5, at.y + 1.5, toQColor(DecorationArtwork::cream), 2);
    }
}

TEST(DecorationDrawing, LeavesTheContextAsFound) {
    for (const DecorationKind kind : allDecorationKinds) {
        const QImage image = render(100, 100, [&](GraphicsContext& ctx) {
            ctx.setFillColor({0, 0, 1, 1});
            ctx.setAlpha(0.5);
            DecorationArtwork::draw(DecorationItem{.kind = kind}, {50, 90}, 1, 200, true, 1, true, ctx);
            EXPECT_EQ(ctx.transform(), AffineTransform{}) << rawValue(kind);
            EXPECT_EQ(ctx.alpha(), 0.5) << rawValue(kind);
            ctx.clearRect({0, 0, 10, 10});
            ctx.fillRect({0, 0, 10, 10});
        });
        EXPECT_PIXEL(image, 5, 5, quill::testing::rgba8(0, 0, 255, 128), 2) << rawValue(kind);
    }
}
