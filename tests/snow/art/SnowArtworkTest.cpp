#include <gtest/gtest.h>

#include <QPainter>

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/RenderedImage.h"
#include "snow/SnowSceneFixtures.h"
#include "snow/art/FlakeSprites.h"
#include "snow/art/SnowArtwork.h"

using namespace quill;
using quill::testing::alphaAt;
using quill::testing::pixel;
using quill::testing::render;

namespace {

const Rect world{0, 0, 400, 300};
const Rect window{50, 150, 300, 100};

QImage renderScene(const SnowScene& scene, const Rect& frame = world) {
    return render(static_cast<int>(frame.width()), static_cast<int>(frame.height()),
                  [&](GraphicsContext& ctx) { SnowArtwork::render(scene, ctx, frame, true); });
}

// A scene on one 400 × 300 display with the given window ledges and no falling snow drawn.
std::unique_ptr<SnowScene> bedScene(std::vector<Ledge> ledges, double depth, double wind = 0) {
    auto scene = std::make_unique<SnowScene>(7);
    scene->setOptions(test::makeOptions(0.5, wind, true, false));
    scene->setDisplays({world});
    scene->setLedges(ledges);
    for (auto& [id, bed] : scene->editPowder()) std::fill(bed.levels.begin(), bed.levels.end(), depth);
    return scene;
}

bool anyPixel(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (alphaAt(image, x, y) > 0) return true;
        }
    }
    return false;
}

SnowStack classicSnowman(LedgeID ledge, double x) {
    SnowStack stack;
    stack.id = 1;
    stack.ledge = ledge;
    stack.x = x;
    stack.sizes = {15, 11, 8};
    stack.settledAt = -10;
    return stack;
}

QImage renderStack(const SnowScene& scene, const SnowStack& stack) {
    return render(400, 300, [&](GraphicsContext& ctx) {
        SnowArtwork::drawStandingStack(scene, stack, world.insetBy(-50, -80), ctx);
    });
}

// The image moved by whole pixels, uncovered parts transparent.
QImage shifted(const QImage& image, int dx, int dy) {
    QImage out(image.size(), image.format());
    out.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (QRect(0, 0, image.width(), image.height()).contains(x + dx, y + dy))
                out.setPixel(x + dx, y + dy, image.pixel(x, y));
        }
    }
    return out;
}

}  // namespace

TEST(SnowArtwork, RenderingTwiceGivesOneImageAndChangesNothing) {
    const auto build = [] {
        auto scene = std::make_unique<SnowScene>(5);
        scene->setOptions(SnowOptions::presets[2]);
        scene->setDisplays({world});
        scene->setLedges({test::openWindow(1, window)});
        test::runFor(*scene, 6);
        return scene;
    };
    const auto drawn = build();
    const auto untouched = build();
    ASSERT_FALSE(drawn->flakes().empty());
    const QImage first = renderScene(*drawn);
    const QImage second = renderScene(*drawn);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(anyPixel(first, {0, 0, 400, 300}));
    test::expectSameWorld(*drawn, *untouched);
}

TEST(SnowArtwork, UniformBedShowsJustAboveItsLedge) {
    const auto scene = bedScene({test::openWindow(1, window)}, 6);
    const QImage image = renderScene(*scene);
    // The floor is 0.6 pt below the window's top; the snow stands about 5.6 pt above it.
    EXPECT_GT(alphaAt(image, 200, 148), 200);
    EXPECT_GT(alphaAt(image, 200, 146), 0);
    EXPECT_FALSE(anyPixel(image, {50, 0, 300, 141}));   // nothing 10 pt above
    EXPECT_FALSE(anyPixel(image, {0, 152, 400, 148}));  // nor below the floor
    // The ends of the span taper: nothing outside it.
    EXPECT_FALSE(anyPixel(image, {0, 130, 59, 30}));
    EXPECT_FALSE(anyPixel(image, {341, 130, 59, 30}));
    // Near-white at the surface, paler blue toward the floor.
    const QColor top = pixel(image, 200, 146);
    const QColor floor = pixel(image, 200, 150);
    EXPECT_GT(top.red(), floor.red());
}

TEST(SnowArtwork, AccumulationOffDrawsNoBedEvenWhenOneRemains) {
    const auto scene = bedScene({test::openWindow(1, window)}, 6);
    SnowOptions off = scene->options();
    off.accumulation = false;
    scene->setOptions(off);
    // A bed left behind (the model drops them; the drawing must not rely on it).
    Powder bed(test::openWindow(1, window));
    std::fill(bed.levels.begin(), bed.levels.end(), 6.0);
    scene->editPowder()[1] = bed;
    EXPECT_FALSE(anyPixel(renderScene(*scene), {0, 0, 400, 300}));
}

TEST(SnowArtwork, FallingSnowOffDrawsOnlySprayFlakes) {
    // A full bed on a calm day starts a slide, whose spray flies over the falling snow.
    auto scene = std::make_unique<SnowScene>(11);
    scene->setOptions(test::makeOptions(1, 0, true, true));
    scene->setDisplays({world});
    scene->setLedges({test::openWindow(1, window)});
    for (auto& [id, bed] : scene->editPowder()) {
        for (int i = 0; i < bed.count(); ++i) bed.levels[i] = Powder::capacity(i);
    }
    const auto hasSpray = [&] {
        return std::any_of(scene->flakes().begin(), scene->flakes().end(), [](const Flake& f) { return f.isSpray(); });
    };
    ASSERT_TRUE(test::runUntil(*scene, hasSpray, 30));
    SnowOptions options = scene->options();
    options.fallingSnow = false;
    scene->setOptions(options);
    // Only flakes left in the picture: the slide ended, the bed presented far below the frame.
    scene->cancelPowderSlide();
    scene->setWindowDragOffsets({{1, {0, 2000}}});
    ASSERT_TRUE(scene->powderSpills().empty());
    ASSERT_TRUE(hasSpray());
    const QImage image = renderScene(*scene);
    const QImage expected = render(400, 300, [&](GraphicsContext& ctx) {
        for (const Flake& f : scene->flakes()) {
            if (f.isSpray()) SnowArtwork::drawFlake(f, ctx);
        }
    });
    EXPECT_EQ(image, expected);
    const bool ambientLeft = std::any_of(scene->flakes().begin(), scene->flakes().end(),
                                         [](const Flake& f) { return !f.isSpray() && world.contains(f.p); });
    EXPECT_TRUE(ambientLeft);
}

TEST(SnowArtwork, OccluderHidesTheSnowBehindIt) {
    Ledge ledge = test::openWindow(1, window);
    ledge.occluders = {{150, 100, 100, 200}};
    const QImage image = renderScene(*bedScene({ledge}, 6));
    EXPECT_GT(alphaAt(image, 100, 148), 200);
    EXPECT_GT(alphaAt(image, 300, 148), 200);
    EXPECT_FALSE(anyPixel(image, {150, 100, 100, 60}));
}

TEST(SnowArtwork, LowerBedsPaintOverHigherOnes) {
    // Two windows whose beds overlap; the lower window's snow is drawn last.
    Ledge high = test::openWindow(2, {50, 100, 300, 200});
    Ledge low = test::openWindow(1, {50, 103, 300, 200});
    auto scene = bedScene({low, high}, 6);
    scene->editPowder()[1].ledge.frame = low.frame;  // beds carry their own ledge copy
    const QImage image = renderScene(*scene);
    // Where both cover the pixel, the lower bed's floor colour shows: at y 102 the high bed is at its
    // floor (paler blue) and the low bed near its surface (whiter).
    const QImage lowOnly = renderScene(*bedScene({low}, 6));
    EXPECT_PIXEL(image, 200, 101, pixel(lowOnly, 200, 101), 2);
}

TEST(SnowArtwork, BedsWithEqualTopsDrawInAscendingLedgeOrder) {
    // Two windows at the same height: the deep bed of window 1, then the shallow one of window 2 over it.
    auto both = bedScene({test::openWindow(2, window), test::openWindow(1, window)}, 8);
    std::fill(both->editPowder()[2].levels.begin(), both->editPowder()[2].levels.end(), 4.0);
    const QImage image = renderScene(*both);
    const QImage deep = renderScene(*bedScene({test::openWindow(1, window)}, 8));
    const QImage shallow = renderScene(*bedScene({test::openWindow(2, window)}, 4));
    QImage composed = deep;
    {
        QPainter painter(&composed);
        painter.drawImage(0, 0, shallow);
    }
    for (const int y : {143, 146, 148, 150}) EXPECT_PIXEL(image, 200, y, pixel(composed, 200, y), 1);
    EXPECT_NE(pixel(image, 200, 148), pixel(deep, 200, 148));
}

TEST(SnowArtwork, DragOffsetMovesBedsAndStacksButNotARunningSlide) {
    auto scene = bedScene({test::openWindow(1, window)}, 6);
    const SnowStack snowman = classicSnowman(1, 150);
    const QImage bed = renderScene(*scene);
    const QImage stack = renderStack(*scene, snowman);
    ASSERT_TRUE(anyPixel(stack, {180, 90, 40, 60}));

    scene->setWindowDragOffsets({{1, {30, 6}}});
    EXPECT_EQ(renderScene(*scene), shifted(bed, 30, 6));
    EXPECT_EQ(renderStack(*scene, snowman), shifted(stack, 30, 6));
    EXPECT_EQ(scene->presentedLedge(scene->ledges().front()).visible.front(), (ClosedInterval{90, 370}));

    // A slide on the dragged window stays where the window was sampled.
    for (auto& [id, b] : scene->editPowder()) {
        for (int i = 0; i < b.count(); ++i) b.levels[i] = Powder::capacity(i);
    }
    ASSERT_TRUE(test::runUntil(
        *scene, [&] { return scene->powderSlide() && scene->powderSlide()->age > 0.5; }, 30));
    const Powder& full = scene->powder().at(1);
    const double x = full.x(scene->powderSlide()->source) +
                     (full.x(scene->powderSlide()->destination) - full.x(scene->powderSlide()->source)) *
                         PowderSlide::easedProgress(scene->powderSlide()->age);
    scene->setWindowDragOffsets({{1, {0, 120}}});
    const QImage sliding = renderScene(*scene);
    EXPECT_TRUE(anyPixel(sliding, QRect(static_cast<int>(x) - 8, 120, 16, 40)));
    // Away from the lump the window's old top is bare: its bed went with the offset.
    const int away = x < 200 ? 300 : 100;
    EXPECT_FALSE(anyPixel(sliding, {away - 20, 135, 40, 20}));
    EXPECT_TRUE(anyPixel(sliding, {away - 20, 255, 40, 20}));
}

TEST(SnowArtwork, StandingSnowmanKeepsToItsSpanAndTheWindowsInFront) {
    const auto scene = bedScene({test::openWindow(1, window)}, 6);
    // Span 60...340 of the window at 50: a base within 4 pt of an end is not drawn.
    EXPECT_FALSE(anyPixel(renderStack(*scene, classicSnowman(1, 12)), {0, 0, 400, 300}));
    EXPECT_TRUE(anyPixel(renderStack(*scene, classicSnowman(1, 30)), {0, 0, 400, 300}));

    // Clipped to its span: a snowman 8 pt inside the span's start loses its left side.
    const QImage edge = renderStack(*scene, classicSnowman(1, 18));
    EXPECT_FALSE(anyPixel(edge, {0, 0, 60, 300}));
    EXPECT_TRUE(anyPixel(edge, {60, 100, 10, 40}));

    Ledge covered = test::openWindow(1, window);
    covered.occluders = {{190, 0, 100, 300}};
    const auto hidden = bedScene({covered}, 6);
    const QImage image = renderStack(*hidden, classicSnowman(1, 150));
    EXPECT_FALSE(anyPixel(image, {190, 0, 100, 300}));
    EXPECT_TRUE(anyPixel(image, {180, 100, 10, 40}));
}

TEST(SnowArtwork, TallSnowmanInATopHatKeepsItsHat) {
    const auto scene = bedScene({test::openWindow(1, window)}, 0);
    SnowStack big = classicSnowman(1, 150);
    big.sizes = {20, 15, 11};
    big.style.body = SnowmanStyle::Body::tall;
    big.style.hat = SnowmanStyle::Hat::topHat;
    // Ground at (200, 150); the crown's top stands 1.1 × (1.86 × 35 + 11 + 0.85 × 11 + 1.3 × 11) = 109.7 pt up.
    EXPECT_NEAR(SnowArtwork::stackPictureHeight(big), 1.1 * (65.1 + 11 + 2.8 + 2.15 * 11) + 6, 1e-9);
    const QImage image = renderStack(*scene, big);
    const QColor crown = pixel(image, 201, 150 - 106);
    EXPECT_GT(crown.alpha(), 200);
    EXPECT_LT(crown.red(), 80);  // ink, not snow
    EXPECT_FALSE(anyPixel(image, {0, 0, 400, 150 - 112}));
}

TEST(SnowArtwork, FlakeAlphaFollowsDepthLifetimeAndStreaks) {
    struct Case {
        double lifetime;
        int alpha;  // at the centre: the white over the shade
    };
    // alpha 0.54 (depth 0): 0.54 + 0.42 × 0.54 × 0.46; a spray flake 0.2 s from its end at 40 %.
    for (const Case c : {Case{0, 164}, Case{0.2, 73}, Case{0.6, 164}}) {
        Flake flake;
        flake.p = {20, 20};
        flake.size = 3;
        flake.lifetime = c.lifetime;
        const QImage image = render(40, 40, [&](GraphicsContext& ctx) { SnowArtwork::drawFlake(flake, ctx); });
        EXPECT_NEAR(alphaAt(image, 20, 20), c.alpha, 2) << c.lifetime;
    }

    Flake fast;
    fast.p = {20, 20};
    fast.size = 4;
    fast.vx = 160;  // stretched 1.5 times along x
    const QImage image = render(40, 40, [&](GraphicsContext& ctx) { SnowArtwork::drawFlake(fast, ctx); });
    EXPECT_GT(alphaAt(image, 25, 20), 0);
    EXPECT_GT(alphaAt(image, 14, 20), 0);
    EXPECT_EQ(alphaAt(image, 20, 25), 0);
    EXPECT_EQ(alphaAt(image, 20, 14), 0);
}

TEST(SnowArtwork, ClipVisibleCutsOutOnlyOverlappingOccluders) {
    const auto draw = [](std::vector<Rect> occluders) {
        return render(100, 100, [&](GraphicsContext& ctx) {
            GraphicsContext::StateGuard guard(ctx);
            SnowArtwork::clipVisible({10, 10, 80, 80}, occluders, ctx);
            ctx.setFillColor({1, 0, 0, 1});
            ctx.fillRect({0, 0, 100, 100});
        });
    };
    const QImage plain = draw({});
    EXPECT_EQ(alphaAt(plain, 5, 5), 0);
    EXPECT_EQ(alphaAt(plain, 50, 50), 255);
    EXPECT_EQ(draw({{0, 95, 10, 5}}), plain);
    const QImage cut = draw({{40, 0, 20, 100}});
    EXPECT_EQ(alphaAt(cut, 50, 50), 0);
    EXPECT_EQ(alphaAt(cut, 30, 50), 255);
}

TEST(SnowArtwork, BedsDrawnByHandLookAsThePainterDrawsThem) {
    struct Case {
        const char* name;
        Ledge ledge;
        bool full;  // filled to capacity, else 6 pt everywhere
        Point drag;
    };
    Ledge occluded = test::openWindow(1, window);
    occluded.occluders = {{150.4, 120, 60.3, 200}, {260, 147.5, 30, 200}};
    Ledge capped = test::openWindow(1, window);
    // The area's top cuts through the bed, on a quarter point, so that the finer painter meets no
    // partly covered row there: it rounds some such clips to whole pixels and thins rows where two
    // clip edges meet.
    capped.capAreas = {{0, 146.25, 400, 200}};
    const std::vector<Case> cases{
        {"even", test::openWindow(1, window), false, {}},
        {"full", test::openWindow(1, window), true, {}},
        {"behind windows", occluded, true, {}},
        {"capped", capped, true, {}},
        {"narrow", test::openWindow(1, {180, 150, 26, 100}), false, {}},
        {"dragged", test::openWindow(1, window), true, {30.5, 6.25}},
    };
    for (const Case& c : cases) {
        auto scene = bedScene({c.ledge}, 6);
        if (c.full) {
            for (auto& [id, bed] : scene->editPowder()) {
                for (int i = 0; i < bed.count(); ++i) bed.levels[i] = Powder::capacity(i);
            }
        }
        scene->setWindowDragOffsets({{1, c.drag}});
        const QImage hand = renderScene(*scene);
        // The painter four times finer: at one pixel per unit it flattens curves to a quarter pixel.
        const QImage painter = quill::testing::renderFineThroughPainter(
            400, 300, 4, [&](GraphicsContext& ctx) { SnowArtwork::render(*scene, ctx, world, true); });
        ASSERT_TRUE(anyPixel(hand, {0, 0, 400, 300})) << c.name;
        const auto d = quill::testing::difference(hand, painter);
        EXPECT_LE(d.maxChannel, 12) << c.name;
        EXPECT_NEAR(d.alphaRatio, 1, 0.02) << c.name;
    }
}

// Flakes drawn from the kept sprites look as the same flakes rasterized exactly: plain, star,
// streaked and fading flakes (a streaked star's arms are drawn exactly) at sizes from the smallest
// to the largest, at places between pixels and turns between the sprites' steps. An edge may move
// by an eighth of a pixel at most (less than the exact drawing differs from the painter's), a
// streak's twice that (its axes follow in quarter pixels: it is a blur of motion); the weight stays.
TEST(SnowArtwork, FlakesFromSpritesLookAsTheExactDrawing) {
    struct Case {
        const char* name;
        double size, depth, phase, angle, vx, lifetime;
        Point p;
        bool streak = false;
    };
    const Case cases[] = {
        {"smallest", 0.95, 0, 0, 0.3, 0, 0, {20.03, 20.97}},
        {"mid", 2.6, 0.48, 0, 1.234, 20, 0, {20.47, 19.52}},
        {"largest", 4.4, 0.89, 0, 2.9, -30, 0, {19.81, 20.33}},
        {"star", 4.2, 0.94, 3.1, 0.77, 10, 0, {20.6, 20.2}},
        {"streaked", 3.3, 0.68, 0, 0.4, 190, 0, {20.2, 20.9}, true},
        {"streaked most", 4.4, 0.85, 0, 2.2, -330, 0, {20.55, 19.4}, true},
        {"streaked least", 0.95, 0.2, 0, 5.1, 90, 0, {19.7, 20.15}, true},
        {"streaked star", 4.3, 0.97, 2.9, 1.9, -170, 0, {20.25, 20.75}, true},
        {"fading spray", 1.8, 0.3, 0, 5.5, 40, 0.2, {20.9, 20.1}},
    };
    const auto drawn = [](const std::function<void(PixelSurface)>& draw) {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(40, 60, 90, 120));
        PixelSurface surface;
        surface.bits = reinterpret_cast<std::uint32_t*>(image.bits());
        surface.stride = image.bytesPerLine() / 4;
        surface.x1 = 40;
        surface.y1 = 40;
        draw(surface);
        return image;
    };
    for (const Case& c : cases) {
        Flake flake;
        flake.p = c.p;
        flake.size = c.size;
        flake.depth = c.depth;
        flake.phase = c.phase;
        flake.angle = c.angle;
        flake.vx = c.vx;
        flake.speed = 80;
        flake.lifetime = c.lifetime;
        const QImage sprites = drawn([&](PixelSurface s) { SnowArtwork::drawFlake(flake, s); });
        const QImage exact = drawn([&](PixelSurface s) { SnowArtwork::drawFlakeExactly(flake, s); });
        const auto d = quill::testing::difference(sprites, exact);
        EXPECT_GT(d.maxChannel, 0) << c.name;
        EXPECT_LE(d.maxChannel, c.streak ? 72 : 36) << c.name;
        EXPECT_NEAR(d.alphaRatio, 1, 0.01) << c.name;
    }
}

// However many shapes streaks ask for, the sprites kept stay bounded, and those in use stay kept.
TEST(SnowArtwork, SpriteStoreStaysBoundedAndKeepsWhatIsInUse) {
    FlakeSprites::Placement used;
    ASSERT_TRUE(FlakeSprites::placeEllipse({2, 0, 0, 2, 10.25, 10.5}, used));
    const auto ask = [](const FlakeSprites::Placement& p) {
        return FlakeSprites::mask(FlakeSprites::Shape::ellipse, p);
    };
    const CoverageMask first = ask(used);
    std::size_t most = 0;
    for (int i = 0; i < static_cast<int>(FlakeSprites::mostKept) * 5 / 4; ++i) {
        // Distinct streaks: at every quarter pixel, long axes from 1 to 15 pixels, turned every way.
        const double x = 0.25 * (i % 4), y = 0.25 * (i / 4 % 4);
        const double length = 1 + (i / 16 % 56) * 0.25;
        const double turn = 0.033 * (i / 896);
        FlakeSprites::Placement p;
        ASSERT_TRUE(FlakeSprites::placeEllipse(
            {length * std::cos(turn), length * std::sin(turn), -0.6 * std::sin(turn), 0.6 * std::cos(turn), x, y}, p,
            true));
        ask(p);
        if (i % 1000 == 0) ask(used);
        most = std::max(most, FlakeSprites::keptCount());
    }
    EXPECT_LE(most, FlakeSprites::mostKept);
    EXPECT_GT(most, FlakeSprites::mostKept / 2);
    const std::size_t recorded = FlakeSprites::recordedCount();
    const CoverageMask again = ask(used);
    EXPECT_EQ(FlakeSprites::recordedCount(), recorded);
    EXPECT_EQ(again.coverage, first.coverage);
}

// A flake's bounds hold every pixel it touches, drawn exactly or from sprites, wherever it stands
// between pixels and however it is turned, while a plain streak's bounds stay far inside its reach.
TEST(SnowArtwork, FlakeBoundsHoldEveryPixelItTouches) {
    struct Case {
        const char* name;
        double size, depth, phase, vx, speed, lifetime;
    };
    const Case cases[] = {
        {"smallest", 0.95, 0, 0, 0, 60, 0},         {"largest", 4.4, 0.85, 0, -30, 60, 0},
        {"star", 4.4, 0.95, 3.1, 10, 60, 0},        {"streaked", 4.4, 0.8, 0, 240, 40, 0},
        {"streaked down", 3, 0.6, 0, -120, 160, 0}, {"streaked star", 4.4, 0.97, 2.9, -260, 30, 0},
        {"spray", 1.8, 0.3, 0, 300, 40, 0.4},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < 24; ++k) {
            Flake flake;
            flake.p = {20 + 0.13 * k, 20 + 0.29 * (k % 7)};
            flake.size = c.size;
            flake.depth = c.depth;
            flake.phase = c.phase;
            flake.angle = 0.37 * k;
            flake.vx = c.vx;
            flake.speed = c.speed;
            flake.lifetime = c.lifetime;
            const Rect bounds = SnowArtwork::flakeBounds(flake);
            const QRect inside(static_cast<int>(std::floor(bounds.minX())), static_cast<int>(std::floor(bounds.minY())),
                               static_cast<int>(std::ceil(bounds.maxX()) - std::floor(bounds.minX())),
                               static_cast<int>(std::ceil(bounds.maxY()) - std::floor(bounds.minY())));
            for (bool exact : {false, true}) {
                QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                PixelSurface surface;
                surface.bits = reinterpret_cast<std::uint32_t*>(image.bits());
                surface.stride = image.bytesPerLine() / 4;
                surface.x1 = 48;
                surface.y1 = 48;
                if (exact) {
                    SnowArtwork::drawFlakeExactly(flake, surface);
                } else {
                    SnowArtwork::drawFlake(flake, surface);
                }
                int outside = 0;
                for (int y = 0; y < 48; ++y) {
                    for (int x = 0; x < 48; ++x) {
                        if (qAlpha(image.pixel(x, y)) > 0 && !inside.contains(x, y)) ++outside;
                    }
                }
                EXPECT_EQ(outside, 0) << c.name << " " << k << (exact ? " exact" : " sprites");
            }
            const double reach = 2 * SnowArtwork::flakeReach(flake);
            if (std::abs(c.vx) > 200 && c.phase == 0 && c.lifetime == 0) {
                EXPECT_LT(bounds.width() * bounds.height(), 0.5 * reach * reach) << c.name;
            }
        }
    }
}
