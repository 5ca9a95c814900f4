/*
 * Draws snowmen and single snowballs enlarged and checks the pictures by point colours, the box of
 * painted pixels, alpha values or equality with a second picture. Most tests vary one thing of a
 * classic three-ball stack, such as its face, hat, wind or melting, and paint it through the local
 * drawStack into a Drawn. Points are given in the snowman's own units from its base, with y
 * negative upward; Drawn::at turns them into image pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "decorations/art/DecorationArtwork.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/RenderedImage.h"
#include "snow/SnowStack.h"
#include "snow/art/SnowmanArtwork.h"

using namespace quill;
using quill::testing::alphaAt;
using quill::testing::pixel;
using quill::testing::render;

namespace {

// Snowmen are small; they are drawn 8 times enlarged with their base at (200, 620).
constexpr double zoom = 8;
constexpr Point origin{200, 620};

const std::array<double, 3> classicSizes{15, 11, 8};

struct Drawn {
    QImage image;
    QColor at(double x, double y) const { return pixel(image, origin.x + zoom * x, origin.y + zoom * y); }
};

Drawn drawStack(const SnowArtwork::StackDrawing& stack, double time = 100, double wind = 0, bool animated = true) {
    return {render(400, 640, [&](GraphicsContext& ctx) {
        // Translate before scale: the other way round the origin would be scaled too, to (1600,
        // 4960), far outside the image.
        ctx.translate(origin.x, origin.y);
        ctx.scale(zoom, zoom);
        SnowArtwork::drawStack(stack, {0, 0}, time, wind, animated, ctx);
    })};
}

SnowArtwork::StackDrawing classic(SnowmanStyle style = SnowmanStyle::classic) {
    return {.id = 3, .sizes = classicSizes, .settledAt = 0, .style = style, .meltProgress = 0};
}

bool isInk(const QColor& c) { return c.red() < 60 && c.green() < 85 && c.blue() < 115 && c.alpha() > 240; }
bool isSnow(const QColor& c) { return c.green() > 150 && c.blue() > 180 && c.alpha() == 255; }

// The box of every pixel that is not fully transparent.
QRect inkedBounds(const QImage& image) {
    // A null rectangle united with another gives the other, so the first painted pixel starts the
    // box. A blank image returns QRect(), which the check of a NaN radius relies on.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (alphaAt(image, x, y) > 0) box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

int maxAlpha(const QImage& image) {
    int most = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) most = std::max(most, alphaAt(image, x, y));
    }
    return most;
}

// The most frequent alpha among pixels that are not fully transparent.
int mostCommonAlpha(const QImage& image) {
    std::array<int, 256> counts{};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) counts[alphaAt(image, x, y)] += 1;
    }
    // The search skips entry 0, the transparent background, but the distance is taken from begin()
    // so that it is the alpha itself.
    return static_cast<int>(std::max_element(counts.begin() + 1, counts.end()) - counts.begin());
}

}  // namespace

TEST(SnowmanArtwork, ClassicSnowmanFeaturesSitAtTheirPoints) {
    const Drawn classicMan = drawStack(classic());
    const QColor cranberry = toQColor(SnowmanStyle::color(SnowmanStyle::Scarf::cranberry));
    struct Feature {
        const char* name;
        Point point;
        std::function<bool(const QColor&)> looks;
    };
    const auto is = [](QColor expected, int tolerance) {
        return [=](const QColor& c) { return quill::testing::near(c, expected, tolerance); };
    };
    // The points follow from the ball centres. Each ball lifts those above it by 1.86 of its
    // radius and each step leans 0.25 to the right: the middle one is at y -(1.86 × 15) - 11 =
    // -38.9, the head at x 0.5, y -(1.86 × 26) - 8 = -56.36. The eyes are then 0.35 × 8 = 2.8 to
    // either side of 0.5, at -2.3 and 3.3.
    const Feature features[] = {
        {"left eye", {-2.3, -57.94}, isInk},
        {"right eye", {3.3, -57.94}, isInk},
        {"upper button", {0.25, -37.05}, isInk},
        {"lower button", {0.25, -33.09}, isInk},
        {"mouth", {0.5, -52.76}, isInk},
        {"scarf band", {0.7, -50.24}, is(cranberry, 1)},
        {"scarf end", {4.26, -44.2}, is(cranberry, 1)},
        {"below the scarf end", {4.26, -43.4}, isSnow},
        {"nose", {1.87, -55.13}, is(quill::testing::rgba8(250, 133, 51), 1)},
        {"bottom ball", {0, -15}, isSnow},
        {"middle ball", {0.25, -38.9}, isSnow},
        {"above the head", {0.5, -64.5}, [](const QColor& c) { return c.alpha() == 0; }},
    };
    for (const auto& f : features) {
        EXPECT_TRUE(f.looks(classicMan.at(f.point.x, f.point.y)))
            << f.name << ": " << ::testing::PrintToString(classicMan.at(f.point.x, f.point.y));
    }
}

TEST(SnowmanArtwork, FacesTable) {
    // Points that only one kind of eye or mouth covers.
    const Point dotEyeOnly{-2.3, -57.2};
    const Point lineEyeOnly{-1.2, -57.96};
    const Point smile{0.5, -52.76};
    const Point ovalOnly{0.5, -53.5};
    struct Case {
        SnowmanStyle::Face face;
        bool dotEyes, lineEyes, smileInk, ovalInk;
    };
    // The surprised oval covers the smile point as well, so smileInk is true for it too; ovalOnly
    // is what tells the two mouths apart. Sleepy has ink at neither.
    for (const Case c : {Case{SnowmanStyle::Face::cheerful, true, false, true, false},
                         Case{SnowmanStyle::Face::sleepy, false, true, false, false},
                         Case{SnowmanStyle::Face::surprised, true, false, true, true}}) {
        SnowmanStyle style;
        style.face = c.face;
        const Drawn man = drawStack(classic(style));
        const auto ink = [&](Point p) { return isInk(man.at(p.x, p.y)); };
        EXPECT_EQ(ink(dotEyeOnly), c.dotEyes) << rawValue(c.face);
        EXPECT_EQ(ink(lineEyeOnly), c.lineEyes) << rawValue(c.face);
        EXPECT_EQ(ink(smile), c.smileInk) << rawValue(c.face);
        EXPECT_EQ(ink(ovalOnly), c.ovalInk) << rawValue(c.face);
    }
}

TEST(SnowmanArtwork, HatSitsOnTheHeadAtItsRadius) {
    // The santa hat is drawn at (0.5, -63.16) with radius 8: its cone covers (0.5, -67.16).
    SnowmanStyle style;
    // The hat's y is the head's centre, -56.36, raised by 0.85 × 8 = 6.8.
    style.hat = SnowmanStyle::Hat::santa;
    const Drawn hatted = drawStack(classic(style));
    EXPECT_PIXEL(hatted.image, origin.x + zoom * 0.5, origin.y - zoom * 67.16, toQColor(DecorationArtwork::red), 1);
    EXPECT_EQ(drawStack(classic()).at(0.5, -67.16).alpha(), 0);

    // Exactly the picture drawHat gives at that point, laid over the bare snowman's head.
    const QImage alone = render(400, 640, [&](GraphicsContext& ctx) {
        ctx.translate(origin.x, origin.y);
        ctx.scale(zoom, zoom);
        DecorationArtwork::drawHat(SnowmanStyle::Hat::santa, {0.5, -63.16}, 8, ctx);
    });
    // (6, -68) is above the head, whose top is near -64, so nothing lies under the hat there and
    // the colours have to match exactly.
    EXPECT_EQ(pixel(alone, origin.x + zoom * 6, origin.y - zoom * 68), hatted.at(6, -68));
}

TEST(SnowmanArtwork, ScarfEndHangsStillUnlessAnimatedInWind) {
    const auto stack = classic();
    const QImage still = drawStack(stack, 100, 0, false).image;
    EXPECT_EQ(drawStack(stack, 100, 300, false).image, still);
    EXPECT_EQ(drawStack(stack, 100, -300, true).image, still);  // a headwind is clamped to none
    EXPECT_NE(drawStack(stack, 100, 300, true).image, still);
}

TEST(SnowmanArtwork, FreshStacksWobbleForHalfASecond) {
    auto stack = classic();
    stack.settledAt = 50;
    const QImage settled = drawStack(stack, 60).image;
    EXPECT_NE(drawStack(stack, 50.1).image, settled);
    // The end of the wobble is exclusive: 50.5 - 50 is exactly 0.5 in binary floating point, and
    // at that age the stack already stands still.
    EXPECT_EQ(drawStack(stack, 50.5).image, settled);
    EXPECT_EQ(drawStack(stack, 50.1, 0, false).image, settled);
}

TEST(SnowmanArtwork, TallBodiesAndMeltingScaleAboutTheBase) {
    const QRect round = inkedBounds(drawStack(classic()).image);
    SnowmanStyle tallStyle;
    tallStyle.body = SnowmanStyle::Body::tall;
    const QRect tall = inkedBounds(drawStack(classic(tallStyle)).image);
    // The bottom ball rests on the base line; its width of 30 is the snowman's widest.
    EXPECT_NEAR(round.width(), zoom * 30, 2);
    // bottom() is the last row inside the box, so + 1 gives its lower edge. The ball's lowest
    // point is at -15 + 0.97 × 15 = -0.45, which is 620 - 3.6 = 616.4 in the image.
    EXPECT_NEAR(round.bottom() + 1, origin.y - zoom * 0.45, 1);  // squat: 0.97 r below the centre
    EXPECT_NEAR(tall.width(), 0.92 * round.width(), 2);
    EXPECT_NEAR(tall.height(), 1.1 * round.height(), 2);
    // Scaling about the middle instead of the base would push the bottom down by about 25 pixels.
    EXPECT_NEAR(tall.bottom(), round.bottom(), 1);

    auto melting = classic();
    melting.meltProgress = 0.5;
    const QImage half = drawStack(melting).image;
    EXPECT_NEAR(inkedBounds(half).width(), 0.73 * round.width(), 2);
    EXPECT_NEAR(inkedBounds(half).height(), 0.53 * round.height(), 2);
    EXPECT_EQ(maxAlpha(half), 255);
    // At 0.95 every layer is drawn at alpha 0.6, so most pixels (one ball deep) show just that.
    melting.meltProgress = 0.95;
    // 0.6 × 255 = 153. Where two layers overlap, alpha rises to 1 - 0.4 × 0.4 = 0.84, about 214,
    // so the maximum would measure the overlaps; the most common value does not.
    EXPECT_NEAR(mostCommonAlpha(drawStack(melting).image), 0.6 * 255, 1);
}

TEST(SnowmanArtwork, StacksOfOneOrTwoBallsAreBallsOnly) {
    const std::vector<double> two{15, 11};
    SnowArtwork::StackDrawing stack{.id = 1, .sizes = two, .settledAt = 0, .style = {}, .meltProgress = 0};
    // The hat is set to show that it is left out: with two balls the picture has to equal plain
    // drawBall calls at the centres these balls have in a full snowman.
    stack.style.hat = SnowmanStyle::Hat::topHat;
    const QImage drawn = drawStack(stack).image;
    const QImage balls = render(400, 640, [&](GraphicsContext& ctx) {
        ctx.translate(origin.x, origin.y);
        ctx.scale(zoom, zoom);
        SnowArtwork::drawBall({0, -15}, 15, 0, ctx);
        SnowArtwork::drawBall({0.25, -38.9}, 11, 0, ctx);
    });
    EXPECT_EQ(drawn, balls);
}

TEST(SnowmanArtwork, BallsAreSquatAndTheirSpecklesTurn) {
    const auto ball = [](double radius, double rotation) {
        return render(300, 300, [&](GraphicsContext& ctx) {
            ctx.scale(zoom, zoom);
            SnowArtwork::drawBall({18, 18}, radius, rotation, ctx);
        });
    };
    const QRect box = inkedBounds(ball(15, 0));
    EXPECT_NEAR(box.width(), zoom * 30, 2);
    EXPECT_NEAR(box.height(), zoom * 1.93 * 15, 2);
    // Light from the upper left, pale blue toward the rim.
    EXPECT_GT(pixel(ball(15, 0), zoom * 13, zoom * 12.5).red(), 245);
    EXPECT_LT(pixel(ball(15, 0), zoom * 29, zoom * 26).red(), 200);
    EXPECT_NE(ball(15, 0), ball(15, 1));
    EXPECT_EQ(ball(0.5, 0), ball(0.5, 1));  // 0.85 speckles: none
    EXPECT_EQ(inkedBounds(ball(std::numeric_limits<double>::quiet_NaN(), 0)), QRect());
}

TEST(SnowmanArtwork, WorldStacksDrawWithTheirMeltProgress) {
    SnowStack stack;
    stack.id = 3;
    stack.sizes = {15, 11, 8};
    stack.style.hat = SnowmanStyle::Hat::beanie;
    // Halfway between the start and the end of melting.
    stack.visibleAge = (SnowStack::meltStart + SnowStack::meltEnd) / 2;
    // The SnowStack overload has to work out from visibleAge the progress that is given directly
    // here; midway between start and end is 0.5.
    SnowArtwork::StackDrawing drawing = classic(stack.style);
    drawing.meltProgress = 0.5;
    const auto world = render(400, 640, [&](GraphicsContext& ctx) {
        ctx.translate(origin.x, origin.y);
        ctx.scale(zoom, zoom);
        SnowArtwork::drawStack(stack, {0, 0}, 100, 0, true, ctx);
    });
    EXPECT_EQ(world, drawStack(drawing).image);
}
