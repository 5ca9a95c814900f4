/*
 * Checks by pixels what SnowCanvas paints in its preview, snow and decorations-only roles, and
 * that building the demo scene twice gives the same snow. The tests wrap a scene in a canvas,
 * paint it into a fresh ARGB image and compare single pixels, alphas or whole pictures. Where a
 * scene is stepped, that happens before its canvas is made. Each test builds its own scenes, so
 * their order doesn't matter.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "platform/gfx/RenderedImage.h"
#include "snow/SnowSceneFixtures.h"
#include "snow/art/DemoSceneArtwork.h"
#include "snow/art/SnowCanvas.h"

using namespace quill;
using quill::testing::alphaAt;
using quill::testing::pixel;
using quill::testing::rgba8;

namespace {

// The size handed to draw equals the image's, so the canvas is asked to fill the picture. A
// non-transparent background lets a test see whether the canvas clears before it paints.
QImage drawCanvas(const SnowCanvas& canvas, int width, int height, QColor background = Qt::transparent) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    canvas.draw(&painter, {static_cast<double>(width), static_cast<double>(height)});
    return image;
}

std::unique_ptr<SnowScene> steppedDemo(double seconds) {
    auto scene = DemoScene::scene(9.5);
    scene->setOptions(SnowOptions::presets[2]);
    test::runFor(*scene, seconds);
    return scene;
}

// The size is left to the draw call, so the same canvas can be painted at 720 × 390 and at 360 ×
// 195.
SnowCanvas previewOf(const SnowScene& scene) {
    SnowCanvas canvas(scene, DemoScene::frame);
    canvas.preview = true;
    return canvas;
}

}  // namespace

TEST(DemoScene, SceneIsTheSampleWindowWithItsSnow) {
    const auto a = DemoScene::scene(9);
    const auto b = DemoScene::scene(9);
    ASSERT_EQ(a->displays(), (std::vector<Rect>{DemoScene::frame}));
    ASSERT_EQ(a->ledges().size(), 1u);
    const Ledge& ledge = a->ledges().front();
    EXPECT_EQ(ledge.id, 1u);
    EXPECT_EQ(ledge.frame, DemoScene::desktopWindow);
    EXPECT_EQ(ledge.visible, (std::vector<ClosedInterval>{{130, 590}}));
    EXPECT_TRUE(ledge.occluders.empty() && ledge.capAreas.empty() && !ledge.isDock && !ledge.isScreenBottom);
    const Powder& bed = a->powder().at(1);
    double mass = 0;
    for (int i = 0; i < bed.count(); ++i) {
        EXPECT_LE(bed.levels[i], Powder::capacity(i)) << i;
        EXPECT_GE(bed.levels[i], 0) << i;
        mass += bed.levels[i];
    }
    // An uneven layer about 0.79 × the depth, within the noise of ±0.7, capped by capacity.
    for (int i = 0; i < bed.count(); ++i) {
        // At i = 0 the pattern is 0.79 × 9 = 7.11, so the level has to lie in 6.41...7.81. Where
        // the capacity is lower, say 3, both bounds become 3 and the column has to be exactly
        // full.
        const double pattern = (0.79 + 0.2 * std::sin(0.53 * i)) * 9;
        EXPECT_GE(bed.levels[i], std::min(pattern - 0.7, Powder::capacity(i)) - 1e-9) << i;
        EXPECT_LE(bed.levels[i], std::min(pattern + 0.7, Powder::capacity(i)) + 1e-9) << i;
    }
    EXPECT_GT(mass / bed.count(), 6);
    EXPECT_EQ(a->flakes(), b->flakes());
    EXPECT_EQ(a->powder(), b->powder());
}

TEST(SnowCanvas, PreviewShowsTheDemonstrationDesktop) {
    const auto scene = steppedDemo(2);
    const QImage image = drawCanvas(previewOf(*scene), 720, 390);
    // Sky at the top-left corner, the moon, the title dots, the window body, snow on the window.
    EXPECT_PIXEL(image, 2, 2, rgba8(9, 18, 41), 3);
    EXPECT_PIXEL(image, 576, 70, rgba8(165, 198, 231), 3);
    EXPECT_PIXEL(image, 137, 208, rgba8(232, 99, 110), 0);
    EXPECT_PIXEL(image, 155, 208, rgba8(240, 181, 92), 0);
    EXPECT_PIXEL(image, 173, 208, rgba8(102, 191, 158), 0);
    EXPECT_EQ(alphaAt(image, 300, 330), 255);
    EXPECT_GT(pixel(image, 360, 187).blue(), 200);  // white powder on the window's top
    EXPECT_GT(pixel(image, 360, 187).red(), 180);
    for (int x : {0, 360, 719}) EXPECT_EQ(alphaAt(image, x, 389), 255);
}

TEST(SnowCanvas, HalfSizePreviewIsTheFullOneScaled) {
    const auto scene = steppedDemo(3);
    const SnowCanvas canvas = previewOf(*scene);
    const QImage full = drawCanvas(canvas, 720, 390);
    const QImage half = drawCanvas(canvas, 360, 195);
    const QImage scaled = full.scaled(360, 195, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Sums the differences of 360 × 195 × 3 = 210600 channel values. The mean is tested rather
    // than each pixel, since antialiased edges may differ strongly in a few places while the
    // pictures agree.
    long long difference = 0;
    for (int y = 0; y < 195; ++y) {
        for (int x = 0; x < 360; ++x) {
            const QColor a = half.pixelColor(x, y);
            const QColor b = scaled.pixelColor(x, y);
            difference += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        }
    }
    EXPECT_LT(static_cast<double>(difference) / (360 * 195 * 3), 2.0);
    // The same things at half the place.
    EXPECT_PIXEL(half, 68, 104, rgba8(232, 99, 110), 6);     // the first title dot
    EXPECT_PIXEL(half, 288, 35, pixel(full, 576, 70), 3);    // the moon
    EXPECT_PIXEL(half, 150, 160, pixel(full, 300, 320), 3);  // the window body
}

TEST(SnowCanvas, RolesAndBounds) {
    const auto scene = steppedDemo(1);
    SnowCanvas both = previewOf(*scene);
    // Preview wins when both flags are set: the picture and the role text are those of a plain
    // preview.
    both.decorationsOnly = true;
    EXPECT_EQ(drawCanvas(both, 720, 390), drawCanvas(previewOf(*scene), 720, 390));
    EXPECT_EQ(both.roleText(), "preview@0,0");

    // Nothing at all with empty bounds or without an active painter: not even the clearing.
    const QImage red = drawCanvas(previewOf(*scene), 1, 1, Qt::red);
    QImage untouched(1, 1, QImage::Format_ARGB32_Premultiplied);
    untouched.fill(Qt::red);
    QImage image(720, 390, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    QPainter painter(&image);
    // Zero width is the case that could reach the image; the null painter and the one never begun
    // have to return without a crash.
    previewOf(*scene).draw(&painter, {0, 390});
    previewOf(*scene).draw(nullptr, {720, 390});
    QPainter idle;
    previewOf(*scene).draw(&idle, {720, 390});
    painter.end();
    EXPECT_EQ(image.pixelColor(360, 100), QColor(Qt::red));
    EXPECT_NE(red, untouched);  // a 1 × 1 preview is still drawn

    // The decorations-only layer holds no snow.
    SnowCanvas decorations(*scene, DemoScene::frame);
    decorations.decorationsOnly = true;
    EXPECT_EQ(decorations.roleText(), "decorations@0,0");
    // The picture starts red, so alpha 0 just beside the pixel that shows powder in the preview
    // proves two things: the canvas cleared its background and painted no snow there.
    const QImage layer = drawCanvas(decorations, 720, 390, Qt::red);
    EXPECT_EQ(layer.pixelColor(360, 186).alpha(), 0);
}

TEST(SnowCanvas, PreviewWithoutLedgesDrawsTheWindowInItsPlace) {
    SnowScene scene(81);
    scene.setDisplays({DemoScene::frame});
    scene.setOptions(test::makeOptions(0.5, 0.3, true, false));
    const QImage image = drawCanvas(previewOf(scene), 720, 390);
    // The dot keeps the place and colour it has when there is a ledge. Unequal colours at x 110
    // and 125 show that an edge lies between them.
    EXPECT_PIXEL(image, 137, 208, rgba8(232, 99, 110), 0);
    EXPECT_NE(pixel(image, 125, 200), pixel(image, 110, 200));
}

TEST(SnowCanvas, TwoScreensSideBySideEqualOneCanvasOverBoth) {
    SnowScene scene(3);
    scene.setOptions(SnowOptions::presets[2]);
    scene.setDisplays({{0, 0, 400, 300}, {400, 0, 400, 300}});
    // The window runs from x 300 to 500, so its bed lies across the seam at 400 and both screens
    // have to draw their part of it.
    scene.setLedges({test::openWindow(1, {300, 150, 200, 100})});
    test::runFor(scene, 4);

    SnowCanvas left(scene, {0, 0, 400, 300});
    SnowCanvas right(scene, {400, 0, 400, 300});
    SnowCanvas whole(scene, {0, 0, 800, 300});
    EXPECT_EQ(right.roleText(), "snow@400,0");
    QImage pair(800, 300, QImage::Format_ARGB32_Premultiplied);
    pair.fill(Qt::transparent);
    {
        QPainter painter(&pair);
        left.draw(&painter, {400, 300});
        // Each canvas paints from its own screen's origin: world x 450 comes out at 50 on the
        // right one, and the translation puts it back at 450.
        painter.translate(400, 0);
        right.draw(&painter, {400, 300});
    }
    const QImage one = drawCanvas(whole, 800, 300);
    EXPECT_EQ(pair, one);
    // The bed crosses the seam.
    EXPECT_GT(alphaAt(one, 399, 148), 0);
    EXPECT_GT(alphaAt(one, 401, 148), 0);
}
