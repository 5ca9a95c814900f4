#include <gtest/gtest.h>

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/RenderedImage.h"
#include "snow/art/DemoSceneArtwork.h"

using namespace quill;
using quill::testing::alphaAt;
using quill::testing::pixel;
using quill::testing::render;
using quill::testing::rgba8;

namespace {

const Rect worldFrame{0, 0, 720, 390};
const Rect sampleWindow{115, 190, 490, 155};

}  // namespace

TEST(DemoSceneArtwork, SkyRunsDiagonallyBehindMoonAndHills) {
    const QImage image =
        render(720, 390, [](GraphicsContext& ctx) { DemoScene::background(ctx, worldFrame, sampleWindow, false); });
    // Sky colours at 1.4 % and 77 % of the diagonal from the top-left to the bottom-right corner.
    EXPECT_PIXEL(image, 5, 5, rgba8(10, 19, 42), 2);
    EXPECT_PIXEL(image, 715, 5, rgba8(34, 65, 100), 2);
    // The moon (0.7, 0.83, 0.96) at alpha 0.91 over the sky.
    EXPECT_PIXEL(image, 576, 70, rgba8(165, 198, 231), 3);
    EXPECT_PIXEL(image, 556, 70, pixel(image, 550, 70), 3);
    // Hills cover the bottom edge everywhere; no window is drawn.
    for (int x : {0, 200, 719}) EXPECT_EQ(alphaAt(image, x, 389), 255);
    EXPECT_PIXEL(image, 360, 300, pixel(image, 200, 300), 2);
    EXPECT_LT(pixel(image, 137, 208).red(), 200);
}

TEST(DemoSceneArtwork, SampleWindowBodyTitleDotsAndBars) {
    const QImage image =
        render(720, 390, [](GraphicsContext& ctx) { DemoScene::background(ctx, worldFrame, sampleWindow, true); });
    const QImage alone =
        render(720, 390, [](GraphicsContext& ctx) { DemoScene::drawWindow(ctx, sampleWindow, false); });
    EXPECT_PIXEL(alone, 300, 320, rgba8(16, 28, 48, 247), 1);  // body
    EXPECT_EQ(alphaAt(alone, 115, 190), 0);                    // rounded corner
    EXPECT_EQ(alphaAt(alone, 125, 200), 247);
    EXPECT_PIXEL(alone, 137, 208, rgba8(232, 99, 110), 0);  // title dots
    EXPECT_PIXEL(alone, 155, 208, rgba8(240, 181, 92), 0);
    EXPECT_PIXEL(alone, 173, 208, rgba8(102, 191, 158), 0);
    EXPECT_EQ(alphaAt(alone, 187, 208), 247);                               // only three
    EXPECT_NE(pixel(alone, 300, 225), pixel(alone, 300, 230));              // separator line
    EXPECT_NE(pixel(alone, 141 + 270, 246), pixel(alone, 141 + 280, 246));  // first bar is 277 wide
    EXPECT_NE(pixel(alone, 141 + 190, 296), pixel(alone, 141 + 200, 296));  // last bar is 195 wide
    // Drawn by the background, the window lies over the sky at the same place.
    EXPECT_PIXEL(image, 137, 208, rgba8(232, 99, 110), 0);
    EXPECT_EQ(alphaAt(image, 300, 320), 255);
}

TEST(DemoSceneArtwork, WindowStretchesIntoItsFrame) {
    const QImage full = render(490, 155, [](GraphicsContext& ctx) {
        DemoScene::drawWindow(ctx, {0, 0, 490, 155}, false);
    });
    const QImage half = render(490, 155, [](GraphicsContext& ctx) {
        DemoScene::drawWindow(ctx, {0, 0, 245, 77.5}, false);
    });
    QRect box;
    for (int y = 0; y < half.height(); ++y) {
        for (int x = 0; x < half.width(); ++x) {
            if (alphaAt(half, x, y) > 0) box = box.united(QRect(x, y, 1, 1));
        }
    }
    EXPECT_EQ(box, QRect(0, 0, 245, 78));
    EXPECT_PIXEL(half, 10, 8, pixel(full, 21, 17), 0);  // the first dot, centred on (11, 9)
    EXPECT_PIXEL(half, 10, 8, rgba8(232, 99, 110), 0);
}
