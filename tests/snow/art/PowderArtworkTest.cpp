/*
 * Checks powder drawing at two levels: the raw bytes of the shared sprite images, and the pixels
 * left when a spill is drawn onto a 200 by 200 image. The drawing tests build a spill at a fixed
 * age, draw it through SnowArtwork and count touched pixels or compare whole images. No scene is
 * advanced, so a spill's age and landing age are set by hand.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/RenderedImage.h"
#include "snow/PowderSpill.h"
#include "snow/art/PowderArtwork.h"
#include "snow/art/SnowArtwork.h"

using namespace quill;
using quill::testing::alphaAt;
using quill::testing::render;

namespace {

// Reads bytes in memory order, which for RGBA8888 is red, green, blue, alpha on any byte order.
// The row comes first here, whereas alphaAt takes x first.
std::array<int, 4> bytesAt(const QImage& image, int row, int column) {
    const uchar* p = image.constScanLine(row) + 4 * column;
    return {p[0], p[1], p[2], p[3]};
}

// Loose powder is set as the opposite of dragged, so a test that needs another pairing must change
// the field afterwards.
PowderSpill spill(bool dragged, double width, double age) {
    PowderSpill s;
    s.origin = {100, 60};
    s.width = width;
    s.dragged = dragged;
    s.softPowder = !dragged;
    s.dragSpeed = 400;
    s.age = age;
    return s;
}

QImage draw(const PowderSpill& s) {
    return render(200, 200, [&](GraphicsContext& ctx) { SnowArtwork::drawSpill(s, ctx); });
}

// Counts every pixel with alpha above zero, however faint, so a result of 0 means nothing was
// drawn at all.
int coverage(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) n += alphaAt(image, x, y) > 0;
    }
    return n;
}

}  // namespace

TEST(PowderArtwork, SpritesHoldTheirDocumentedBytes) {
    struct Case {
        const char* name;
        const QImage& image;
        int row, column;
        std::array<int, 4> bytes;
    };
    const Case cases[] = {
        {"white", PowderArtwork::white(), 32, 32, {226, 226, 226, 226}},
        {"dragWhite", PowderArtwork::dragWhite(), 32, 32, {250, 250, 250, 250}},
        {"shade", PowderArtwork::shade(), 32, 32, {86, 129, 172, 226}},
        {"dragShade", PowderArtwork::dragShade(), 16, 48, {11, 16, 22, 29}},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.image.isNull()) << c.name;
        EXPECT_EQ(c.image.size(), QSize(64, 64)) << c.name;
        EXPECT_EQ(c.image.format(), QImage::Format_RGBA8888_Premultiplied) << c.name;
        EXPECT_EQ(bytesAt(c.image, c.row, c.column), c.bytes) << c.name;
        EXPECT_EQ(bytesAt(c.image, 0, 0), (std::array<int, 4>{0, 0, 0, 0})) << c.name;
    }
    // Made once: every call hands out the same image.
    EXPECT_EQ(&PowderArtwork::white(), &PowderArtwork::white());
}

TEST(PowderArtwork, LooseSpillsStampSpritesUntilTheirEnd) {
    for (const bool dragged : {true, false}) {
        const PowderSpill fresh = spill(dragged, 60, 0.1);
        const QImage image = draw(fresh);
        EXPECT_GT(coverage(image), 100) << dragged;
        // The hash needs no state: the same spill looks the same every time.
        EXPECT_EQ(draw(fresh), image);
        // The end is exclusive: at an age equal to the lifetime nothing is drawn any more.
        EXPECT_EQ(coverage(draw(spill(dragged, 60, fresh.lifetime()))), 0) << dragged;
    }
}

TEST(PowderArtwork, ALandingShowsItsBurstForAMoment) {
    PowderSpill landed = spill(true, 60, 0.5);
    const QImage flying = draw(landed);
    landed.landingPoint = Point{20, 170};
    landed.landingAge = 0.1;
    const QImage bursting = draw(landed);
    // The cut-out spans x 0 to 39 and y 160 to 179, around the landing point (20, 170).
    EXPECT_EQ(coverage(flying.copy(0, 160, 40, 20)), 0);
    EXPECT_GT(coverage(bursting.copy(0, 160, 40, 20)), 50);
    // Only the landing age changes, so equality with the flying image shows that the ended burst
    // leaves no trace.
    landed.landingAge = 0.22;
    EXPECT_EQ(draw(landed), flying);
}

TEST(PowderArtwork, SpillsWithAnImpactBurstAsPuffs) {
    // A bursting spill is drawn as puffs whether it was loose powder or a compact clump.
    PowderSpill loose = spill(false, 40, 0.05);
    loose.impact = Point{100, 100};
    // Copied after the impact is set, so the two spills differ in softPowder alone.
    PowderSpill clump = loose;
    clump.softPowder = false;
    EXPECT_EQ(draw(loose), draw(clump));
    EXPECT_GT(coverage(draw(loose)), 50);
}
