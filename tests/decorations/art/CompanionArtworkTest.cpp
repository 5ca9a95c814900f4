#include <gtest/gtest.h>

#include <QGuiApplication>
#include <string>

#include "decorations/HolidayCompanions.h"
#include "decorations/art/CompanionArtwork.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/RenderedImage.h"

using namespace quill;
using quill::testing::alphaAt;
using quill::testing::near;
using quill::testing::pixel;

namespace {

// Text layout needs the toolkit's font database.
void ensureApplication() {
    if (QGuiApplication::instance()) return;
    static int argc = 1;
    static char name[] = "tests_art";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

const Rect display(0, 0, 600, 300);
// Usable from x 100 to 500: the walks' strip is (112, 0, 376, 290), the floor at 288.
const Rect strip(112, 0, 376, 290);

struct Scene {
    HolidayCompanions companions;
    Scene() { companions.updateStage({Rect(100, 0, 400, 300)}, {}); }
    void age(double progress, const std::optional<HolidayRun>& run) {
        companions.advance(progress * run->duration, true);
    }
};

QImage draw(const HolidayCompanions& companions, bool animated, bool characters = true, bool train = true,
            const Rect& frame = display) {
    ensureApplication();
    return quill::testing::render(600, 300, [&](GraphicsContext& ctx) {
        ctx.translate(-frame.minX(), -frame.minY());
        CompanionArtwork::render(companions, animated, ctx, frame, characters, train);
    });
}

// The smallest rectangle of pixels that are not fully transparent; null when there are none.
Rect inkBounds(const QImage& image) {
    int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() == 0) continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    return x1 < 0 ? Rect::null() : Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

QColor opaque(const Rgba& c) { return toQColor(c); }

}  // namespace

TEST(CompanionArtwork, WalkersStayInsideTheirStrip) {
    for (double progress : {0.02, 0.1, 0.5, 0.9, 0.98}) {
        SCOPED_TRACE(progress);
        Scene yeti;
        yeti.companions.startYeti(display);
        yeti.age(progress, yeti.companions.yeti());
        Scene visitors;
        visitors.companions.startVisitors(display);
        visitors.age(progress, visitors.companions.visitors());
        for (const HolidayCompanions* c : {&yeti.companions, &visitors.companions}) {
            const Rect ink = inkBounds(draw(*c, true));
            if (ink.isNull()) continue;  // still outside, in the lead-in or the tail
            EXPECT_TRUE(strip.contains(ink)) << ink.minX() << " " << ink.maxX();
        }
    }
    // Half-way both are well inside and drawn.
    Scene both;
    both.companions.startYeti(display);
    both.companions.startVisitors(display);
    both.age(0.5, both.companions.yeti());
    const Rect ink = inkBounds(draw(both.companions, true));
    ASSERT_FALSE(ink.isNull());
    EXPECT_TRUE(strip.contains(ink));
}

TEST(CompanionArtwork, TrainAndCardStayInsideTheCanvasFrame) {
    Scene s;
    s.companions.playGreeting(GreetingDocument{.text = "Season's greetings!"}, display, true);
    s.age(0.3, s.companions.train());
    // A canvas showing only the middle of the display, 300 wide.
    const Rect half(150, 0, 300, 300);
    const QImage whole = draw(s.companions, true, false, true);
    const QImage right = draw(s.companions, true, false, true, half);
    ASSERT_FALSE(inkBounds(whole).isNull());
    const Rect ink = inkBounds(right);
    ASSERT_FALSE(ink.isNull());
    EXPECT_LE(ink.maxX(), 300);  // the canvas is 300 wide; the image's right half stays empty
    // The train is not cut by the walkers' strip: the card reaches past its left edge.
    const Point at = s.companions.train()->position();
    EXPECT_LT(at.x - 271, strip.minX());
    EXPECT_LT(inkBounds(whole).minX(), strip.minX());
    // The train layer draws no walkers.
    HolidayCompanions bare;
    bare.startVisitors(display);
    EXPECT_TRUE(inkBounds(draw(bare, true, false, true)).isNull());
}

TEST(CompanionArtwork, WithoutMotionTheYetiStandsInTheMiddle) {
    Scene s;
    s.companions.startYeti(display);
    const QImage image = draw(s.companions, false, true, false);
    // The yeti stands at x 300 on the floor at 288: face, body, level feet and hanging arms.
    EXPECT_TRUE(near(pixel(image, 300, 243), opaque(CompanionArtwork::blue), 2));
    EXPECT_TRUE(near(pixel(image, 300, 270), opaque(CompanionArtwork::snow), 2));
    EXPECT_TRUE(near(pixel(image, 290, 284), opaque(CompanionArtwork::snow), 2));  // left foot
    EXPECT_TRUE(near(pixel(image, 310, 284), opaque(CompanionArtwork::snow), 2));  // right foot, level
    EXPECT_TRUE(near(pixel(image, 329, 268), opaque(CompanionArtwork::snow), 2));  // hanging hand
    EXPECT_EQ(alphaAt(image, 331, 231), 0);                                        // no raised hand
    // Nothing where the walk would have put it.
    EXPECT_EQ(alphaAt(image, 130, 270), 0);

    // The snowmen stand at 300, 258 and 216, their bottoms on the floor.
    Scene v;
    v.companions.startVisitors(display);
    const QImage row = draw(v.companions, false, true, false);
    for (double x : {300.0, 258.0, 216.0}) {
        EXPECT_TRUE(near(pixel(row, x, 280), opaque(CompanionArtwork::snow), 2)) << x;
        EXPECT_TRUE(near(pixel(row, x + 8 * 0.78, 284), opaque(CompanionArtwork::snow), 2)) << x;
    }
    EXPECT_EQ(alphaAt(row, 237, 280), 0);  // a gap between the second and the third
    EXPECT_EQ(alphaAt(row, 300, 289), 0);  // nothing below the floor
}

TEST(CompanionArtwork, WavingYetiRaisesItsArm) {
    Scene s;
    s.companions.startYeti(display);
    s.age(0.5, s.companions.yeti());
    const Point at = s.companions.yeti()->position();
    for (bool animated : {true, false}) {
        SCOPED_TRACE(animated);
        const QImage image = draw(s.companions, animated, true, false);
        EXPECT_TRUE(near(pixel(image, at.x + 31, at.y - 57), opaque(CompanionArtwork::snow), 2));
        EXPECT_EQ(alphaAt(image, at.x + 33, at.y - 18), 0);  // no hanging hand
        EXPECT_TRUE(near(pixel(image, at.x - 10, at.y - 4), opaque(CompanionArtwork::snow), 2));
        EXPECT_TRUE(near(pixel(image, at.x + 10, at.y - 4), opaque(CompanionArtwork::snow), 2));
    }
}

TEST(CompanionArtwork, RunsOffTheCanvasDrawNothing) {
    Scene s;
    s.companions.startYeti(display);
    s.age(0.5, s.companions.yeti());
    // The canvas shows a neighbouring screen; the yeti's display only touches it.
    EXPECT_TRUE(inkBounds(draw(s.companions, true, true, true, Rect(600, 0, 600, 300))).isNull());
    EXPECT_TRUE(inkBounds(draw(s.companions, true, false, true)).isNull());  // characters off
}

TEST(CompanionArtwork, CardHeightFollowsItsText) {
    ensureApplication();
    const double one = CompanionArtwork::cardHeight("Merry Christmas");
    EXPECT_EQ(one, 65);
    std::string lines;
    for (int i = 0; i < 6; ++i) lines += "line\n";
    const double six = CompanionArtwork::cardHeight(lines);
    EXPECT_GT(six, 65);
    EXPECT_LT(six, 250);
    // 150 short lines: as long as a greeting may be, far taller than a card may be.
    std::string words;
    for (int i = 0; i < 150; ++i) words += "a\n";
    EXPECT_EQ(CompanionArtwork::cardHeight(words), 250);
    // Markup is shown as it is written, never interpreted.
    EXPECT_EQ(CompanionArtwork::cardHeight("<h1>Hi</h1><br><br><br><br><br><br><br><br>"), 65);

    // The drawn card is as tall as measured, standing 3 pt above the flat car.
    for (const std::string& text : {std::string("Hi"), lines, words}) {
        Scene s;
        s.companions.playGreeting(GreetingDocument{.text = text}, display, false);
        ASSERT_FALSE(s.companions.train());
        s.companions.playGreeting(GreetingDocument{.text = text}, Rect(0, 0, 600, 300), true);
        s.age(0.45, s.companions.train());
        const Point at = s.companions.train()->position();
        const QImage image = draw(s.companions, false, false, true);
        const QColor cardColour = opaque(CompanionArtwork::card);
        // Down the card's left margin, clear of any text.
        int top = -1, bottom = -1;
        for (int y = 0; y < 300; ++y) {
            if (near(pixel(image, at.x - 264.5, y), cardColour, 2)) {
                if (top < 0) top = y;
                bottom = y;
            }
        }
        const double h = CompanionArtwork::cardHeight(text);
        ASSERT_GE(top, 0) << text.size();
        EXPECT_NEAR(bottom + 1 - top, h, 2) << text.size();
        EXPECT_NEAR(bottom + 1, at.y - 26, 1);
    }
}
