#include <gtest/gtest.h>

#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <functional>
#include <vector>

#include "christmas/ChristmasScene.h"
#include "christmas/art/ChristmasArtwork.h"
#include "decorations/ChristmasLightLayout.h"
#include "platform/gfx/Gradient.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/PixelRaster.h"
#include "platform/gfx/RenderedImage.h"

using namespace quill;
using quill::testing::alphaAt;
using quill::testing::pixel;

namespace {

const Rect left{0, 0, 400, 300};
const Rect right{400, 0, 400, 300};

// A delivery (and the flight it starts) on `display`, after `age` seconds.
ChristmasScene deliveryAt(const Rect& display, double age) {
    ChristmasScene scene;
    scene.command(ChristmasAction::delivery(), display, true);
    SnowOptions options;
    options.christmas = true;
    scene.advance(age, options, true, display);
    return scene;
}

QImage layer(const ChristmasScene& scene, const Rect& dirty, bool christmasOn = true) {
    return quill::testing::render(800, 300, [&](GraphicsContext& ctx) {
        ChristmasArtwork::render(
            scene, christmasOn,
            [](const Rect& d) {
                return Point{d.maxX() - 100, d.maxY() - 20};
            },
            ctx, dirty);
    });
}

QImage delivery(const ChristmasDelivery& d, Point landing) {
    return quill::testing::render(400, 300,
                                  [&](GraphicsContext& ctx) { ChristmasArtwork::drawDelivery(d, true, landing, ctx); });
}

ChristmasDelivery lightsOnly(double age) {
    ChristmasDelivery d;
    d.display = left;
    d.age = age;
    // Its present already opened, so no falling present crosses the string.
    d.revealed = ChristmasReward::goldenStar;
    return d;
}

bool blank(const QImage& image, const Rect& area) {
    for (int y = static_cast<int>(area.minY()); y < area.maxY(); ++y)
        for (int x = static_cast<int>(area.minX()); x < area.maxX(); ++x)
            if (alphaAt(image, x, y) != 0) return false;
    return true;
}

QColor opaque(const Rgba& c) { return toQColor(c); }

}  // namespace

TEST(ChristmasArtwork, DrawsOnlyWithChristmasOnAndOnlyOnItsOwnDisplay) {
    // At 0.5 s the sleigh's origin is at x 186.9, left of the right display: the sleigh is clipped
    // away and only the reindeer past x 400 show.
    const ChristmasScene scene = deliveryAt(right, 0.5);
    const Rect all{0, 0, 800, 300};
    EXPECT_TRUE(blank(layer(scene, all, false), all));
    EXPECT_TRUE(blank(layer(scene, left), all));  // the dirty rectangle misses the display
    const QImage shown = layer(scene, all);
    EXPECT_TRUE(blank(shown, left));
    EXPECT_FALSE(blank(shown, right));
}

TEST(ChristmasArtwork, SantaThrowsOnlyInTheThrowWindow) {
    // The hand is at (56, -10) at rest and swings up to (56, -30) at 2.95 s, the coil still in it.
    struct Case {
        double age;
        bool throwing;
    };
    for (const Case c : {Case{2.5, false}, Case{2.95, true}, Case{3.4, false}}) {
        SCOPED_TRACE(c.age);
        const ChristmasScene scene = deliveryAt(left, c.age);
        const Point o = scene.flight()->position(c.age);
        const QImage image = layer(scene, left);
        EXPECT_EQ(alphaAt(image, o.x + 56, o.y - 30) == 255, c.throwing);
        EXPECT_EQ(alphaAt(image, o.x + 56, o.y - 9) == 255, !c.throwing);
        const QColor coil = pixel(image, o.x + 58.5, o.y - 35);
        EXPECT_EQ(coil.alpha() == 255 && coil.green() > coil.red(), c.throwing) << ::testing::PrintToString(coil);
    }
}

TEST(ChristmasArtwork, AFlightAloneNeverThrows) {
    ChristmasScene scene;
    scene.command(ChristmasAction::santa(), left, true);
    SnowOptions options;
    options.christmas = true;
    scene.advance(2.95, options, true, left);
    const Point o = scene.flight()->position(2.95);
    EXPECT_EQ(alphaAt(layer(scene, left), o.x + 56, o.y - 30), 0);
}

TEST(ChristmasArtwork, ThrownStringAppearsAtTossAndGoesAtFiveAndAHalf) {
    // At 3 s the string is a point at Santa's hand, (47.25, 49.42).
    EXPECT_TRUE(blank(delivery(lightsOnly(2.99), {}), left));
    const QImage atToss = delivery(lightsOnly(3), {});
    EXPECT_GT(alphaAt(atToss, 47, 52), 0);
    EXPECT_TRUE(blank(atToss, {60, 0, 340, 300}));
    EXPECT_TRUE(blank(delivery(lightsOnly(5.5), {}), left));
    ChristmasDelivery none = lightsOnly(4);
    none.hasLights = false;
    EXPECT_TRUE(blank(delivery(none, {}), left));
}

TEST(ChristmasArtwork, BulbsLightLeftToRightFromLightsReady) {
    // At 4.8 s the string spans 336 pt (0.84 of the display) from x 32, rests 68 pt below the top
    // and sags 26 pt: 14 bulbs. Below each bulb only its outer glow reaches (alpha 0.16 when lit).
    const int n = ChristmasLightLayout::bulbCount(336);
    ASSERT_EQ(n, 14);
    const auto litBulbs = [&](double age) {
        const QImage image = delivery(lightsOnly(age), {});
        std::vector<bool> lit;
        for (int i = 0; i < n; ++i) {
            const Point p = ChristmasLightLayout::point((i + 1.0) / (n + 1), 336, 26);
            EXPECT_GT(alphaAt(image, 200 + p.x, 68 + p.y + 5), 100) << "bulb " << i << " at " << age;
            lit.push_back(alphaAt(image, 200 + p.x, 68 + p.y + 14) > 0);
        }
        return lit;
    };
    EXPECT_EQ(litBulbs(4.8), std::vector<bool>(n, false));
    EXPECT_EQ(litBulbs(5.46), std::vector<bool>(n, true));
    const std::vector<bool> midway = litBulbs(5.0);
    EXPECT_TRUE(midway.front());
    EXPECT_FALSE(midway.back());
    EXPECT_TRUE(std::is_sorted(midway.begin(), midway.end(), std::greater<>()));  // lit ones first
}

TEST(ChristmasArtwork, WideDisplayCapsTheStringAt1200Points) {
    ChristmasDelivery d = lightsOnly(5);
    d.display = {0, 0, 1920, 300};
    const QImage image = quill::testing::render(
        1920, 300, [&](GraphicsContext& ctx) { ChristmasArtwork::drawDelivery(d, true, {}, ctx); });
    // The ends at 960 ± 600, 68 pt below the top.
    EXPECT_GT(alphaAt(image, 362, 68), 0);
    EXPECT_GT(alphaAt(image, 1557, 68), 0);
    EXPECT_TRUE(blank(image, {0, 0, 355, 300}));
    EXPECT_TRUE(blank(image, {1566, 0, 354, 300}));
}

TEST(ChristmasArtwork, PresentLandsWithPuffAndSquash) {
    const Point L{300, 280};
    ChristmasDelivery d;
    d.display = left;
    d.hasLights = false;
    d.hasPresent = true;
    // 0.08 s after landing: the puff (44 × 8 around the landing point) shows beside the box.
    d.age = 6.98;
    const QColor puff = pixel(delivery(d, L), L.x - 18, L.y + 1);
    EXPECT_NEAR(puff.alpha(), 0.62 * 0.75 * 255, 3);
    EXPECT_GT(puff.blue(), puff.red());
    // 0.12 s after: squashed to 1.104 × 0.84, the lid reaches past x ± 15 and the bow sinks below -21.
    d.age = 7.02;
    const QImage squashed = delivery(d, L);
    EXPECT_PIXEL(squashed, L.x + 14.8, L.y - 15, opaque(ChristmasArtwork::red), 8);
    EXPECT_EQ(alphaAt(squashed, L.x, L.y - 23), 0);
    // 0.3 s after: upright again, no squash.
    d.age = 7.2;
    const QImage upright = delivery(d, L);
    EXPECT_EQ(alphaAt(upright, L.x + 14.8, L.y - 15), 0);
    EXPECT_PIXEL(upright, L.x, L.y - 23, opaque(ChristmasArtwork::gold), 8);
    // The gift decoration takes over at 7.22.
    d.age = 7.22;
    EXPECT_TRUE(blank(delivery(d, L), left));
}

TEST(ChristmasArtwork, PresentRestsFallsOrHidesByState) {
    const Point L{300, 280};
    ChristmasDelivery d;
    d.display = left;
    d.hasLights = false;
    // An unopened present before its release time rests on the landing point.
    d.hasPresent = true;
    d.age = 2;
    EXPECT_PIXEL(delivery(d, L), L.x - 8, L.y - 8, opaque(ChristmasArtwork::burgundy), 8);
    // An opened one is gone.
    d.revealed = ChristmasReward{};
    EXPECT_TRUE(blank(delivery(d, L), left));
    // Falling at 6 s, halfway in time: well above the landing point, no puff yet.
    d.revealed.reset();
    d.hasPresent = false;
    d.age = 6;
    const QImage falling = delivery(d, L);
    EXPECT_FALSE(blank(falling, {0, 0, 400, 250}));
    EXPECT_TRUE(blank(falling, {0, 250, 400, 50}));
}

TEST(ChristmasArtwork, DeliveryPaintsOnlyInsideItsBounds) {
    const Point landing{300, 280};
    for (const bool arrived : {false, true}) {
        for (double age = 0; age < ChristmasDelivery::settledAge; age += 0.08) {
            SCOPED_TRACE(::testing::Message() << "age " << age << (arrived ? ", present arrived" : ""));
            ChristmasDelivery d;
            d.display = left;
            d.age = age;
            d.hasPresent = arrived;
            const std::vector<Rect> parts = ChristmasArtwork::deliveryBounds(d, true, landing);
            const QImage image = delivery(d, landing);
            int outside = 0;
            for (int y = 0; y < image.height(); ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    if (qAlpha(row[x]) == 0) continue;
                    const Rect px(x, y, 1, 1);
                    if (std::none_of(parts.begin(), parts.end(), [&](const Rect& r) { return r.contains(px); }))
                        ++outside;
                }
            }
            EXPECT_EQ(outside, 0);
            double area = 0;
            for (const Rect& r : parts) area += r.width() * r.height();
            // Before the toss nothing of the delivery's own shows; after it, far less than its display.
            if (age < ChristmasDelivery::toss && !arrived) EXPECT_TRUE(parts.empty());
            EXPECT_LT(area, 0.3 * left.width() * left.height());
        }
    }
}

TEST(ChristmasArtwork, KeptBulbsMatchTheirOvalsDrawnExactly) {
    // Each bulb is blended from coverage kept per eighth of a pixel: at such a place it matches its
    // ovals drawn one by one within rounding; elsewhere it is off by at most a sixteenth of a pixel.
    struct Case {
        Point at;
        int color;
        double glow;
        int tolerance;
    };
    const Case cases[] = {
        {{20, 20}, 0, 0, 2},         {{20.125, 31.5}, 1, 1, 2}, {{33.875, 17.25}, 2, 0.4, 2},
        {{21.3, 24.71}, 3, 0.8, 16}, {{-5.5, 3.2}, 0, 1, 16},  // half of it off the surface
    };
    constexpr int side = 64;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.at.x) + ", " + ::testing::PrintToString(c.at.y));
        std::vector<std::uint32_t> kept(side * side, 0), exact(side * side, 0);
        // A surface whose user space is moved, with a clip narrower than its pixels.
        const auto surface = [&](std::vector<std::uint32_t>& pixels) {
            return PixelSurface{pixels.data(), side, 2, 0, side - 3, side, 4.5, -1.25, 0.9};
        };
        ChristmasArtwork::thrownBulb(surface(kept), c.at, c.color, c.glow);
        const auto colors = ChristmasArtwork::thrownBulbOvals(c.color, c.glow);
        for (std::size_t k = 0; k < colors.size(); ++k) {
            if (colors[k].alpha <= 0) continue;
            const Rect r = ChristmasArtwork::thrownBulbShape[k];
            PixelRaster::fillEllipse(
                surface(exact), {r.width() / 2, 0, 0, r.height() / 2, c.at.x + r.midX(), c.at.y + r.midY()}, colors[k]);
        }
        int worst = 0;
        double keptAlpha = 0, exactAlpha = 0;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int(kept[i] >> shift & 255) - int(exact[i] >> shift & 255)));
            keptAlpha += kept[i] >> 24;
            exactAlpha += exact[i] >> 24;
        }
        EXPECT_LE(worst, c.tolerance);
        EXPECT_GT(exactAlpha, 0);
        EXPECT_NEAR(keptAlpha, exactAlpha, 0.01 * exactAlpha);
        EXPECT_EQ(kept[side * 2 + 1], 0u);  // left of the clip
    }
}

TEST(ChristmasArtwork, KeptSleighAndReindeerMatchTheirShapesDrawnExactly) {
    // The still parts of the sleigh and of each reindeer above its legs are kept pictures per
    // quarter pixel of their place: there they match their shapes drawn one by one (recorded and
    // played back through the painter) within rounding; elsewhere a thin antler's edge moves by up
    // to an eighth of a pixel. The reindeer pulling a sleigh bob off that grid.
    struct Case {
        Point at;
        std::function<void(GraphicsContext&)> what;
        double gridUpTo;  // right of this x the parts lie off the grid
    };
    const auto deer = [](bool lead) {
        return [lead](GraphicsContext& ctx) { ChristmasArtwork::reindeer(1.3, lead, ctx); };
    };
    const auto sleigh = [](double phase, bool throwing) {
        return [phase, throwing](GraphicsContext& ctx) { ChristmasArtwork::sleigh(ctx, phase, throwing); };
    };
    const Case cases[] = {
        {{40, 40}, deer(false), 300},        {{40.25, 41.75}, deer(true), 300},       {{-3.5, 30.5}, deer(false), 300},
        {{55.1, 38.6}, deer(true), 0},       {{20.5, 50.25}, sleigh(2.95, true), 98}, {{12, 48}, sleigh(1, false), 90},
        {{13.3, 47.9}, sleigh(4, false), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.at.x) + ", " + ::testing::PrintToString(c.at.y));
        const auto draw = [&](GraphicsContext& ctx) {
            ctx.translate(c.at.x, c.at.y);
            c.what(ctx);
        };
        const QImage kept = quill::testing::render(300, 120, draw);
        QPicture recorded;
        {
            GraphicsContext ctx(recorded);
            draw(ctx);
        }
        QImage exact(300, 120, QImage::Format_ARGB32_Premultiplied);
        exact.fill(Qt::transparent);
        {
            QPainter painter(&exact);
            painter.drawPicture(0, 0, recorded);
        }
        // Premultiplied, as blended: a faint edge's own colour says little.
        int worstOnGrid = 0, worst = 0;
        double keptAlpha = 0, exactAlpha = 0;
        for (int y = 0; y < 120; ++y) {
            const auto* a = reinterpret_cast<const std::uint32_t*>(kept.constScanLine(y));
            const auto* b = reinterpret_cast<const std::uint32_t*>(exact.constScanLine(y));
            for (int x = 0; x < 300; ++x) {
                for (int shift = 0; shift < 32; shift += 8) {
                    const int d = std::abs(int(a[x] >> shift & 255) - int(b[x] >> shift & 255));
                    (x < c.gridUpTo ? worstOnGrid : worst) = std::max(x < c.gridUpTo ? worstOnGrid : worst, d);
                }
                keptAlpha += a[x] >> 24;
                exactAlpha += b[x] >> 24;
            }
        }
        EXPECT_LE(worstOnGrid, 2);
        EXPECT_LE(worst, 64);
        EXPECT_GT(exactAlpha, 0);
        EXPECT_NEAR(keptAlpha, exactAlpha, 0.01 * exactAlpha);
    }
}
