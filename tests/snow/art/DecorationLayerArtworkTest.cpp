#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "../tools/SampleDesktop.h"
#include "decorations/DecorationScene.h"
#include "decorations/art/DecorationArtwork.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/RenderedImage.h"
#include "snow/SnowScene.h"
#include "snow/art/DecorationLayerArtwork.h"
#include "snow/art/DemoSceneArtwork.h"
#include "snow/art/SnowArtwork.h"
#include "snow/art/SnowCanvas.h"

using namespace quill;
using quill::testing::alphaAt;
using quill::testing::render;

namespace {

const Rect screen{0, 0, 800, 600};
constexpr LedgeID windowID = 7;
// A window whose top edge is open from 150 to 250: something covers its left end, and a window
// in front covers it from x = 250 on.
const Rect window{100, 300, 400, 200};
const Rect frontWindow{250, 200, 300, 300};

Ledge windowLedge() {
    Ledge ledge;
    ledge.id = windowID;
    ledge.frame = window;
    ledge.visible = {{150, 250}};
    ledge.occluders = {frontWindow};
    return ledge;
}

// A still Christmas world with no snow, so that only decorations draw.
std::unique_ptr<SnowScene> christmasScene(bool christmas = true) {
    auto scene = std::make_unique<SnowScene>(5);
    SnowOptions options(0.5, 0, false, false);
    options.christmas = christmas;
    scene->setOptions(options);
    scene->setAllowsDecorativeMotion(false);
    scene->setDisplays({screen});
    scene->setLedges({windowLedge()});
    return scene;
}

Uuid placeOnDesktop(SnowScene& scene, DecorationKind kind, Point at) {
    const auto id = scene.decorations().place(kind, 0, at, scene.displays());
    EXPECT_TRUE(id.has_value());
    return id.value_or(Uuid{});
}

// A window item whose anchor lies `offset` pt right of the window's left edge.
Uuid placeOnWindow(SnowScene& scene, DecorationKind kind, double offset) {
    const auto id = scene.decorations().place(kind, 0, Point{window.minX() + offset, window.minY()}, scene.displays(),
                                              windowID, window);
    EXPECT_TRUE(id.has_value());
    if (id) scene.decorations().update(*id, [&](DecorationItem& item) { item.windowOffset = offset; });
    return id.value_or(Uuid{});
}

QImage layer(const SnowScene& scene, bool desktopOnly) {
    return render(800, 600,
                  [&](GraphicsContext& ctx) { SnowArtwork::drawDecorations(scene, ctx, screen, desktopOnly); });
}

bool blank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() != 0) return false;
    return true;
}

QImage canvasImage(const SnowScene& scene, const Rect& frame, bool decorationsOnly, bool preview = false,
                   bool studio = false) {
    QImage image(static_cast<int>(frame.width()), static_cast<int>(frame.height()),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    SnowCanvas canvas(scene, frame);
    canvas.decorationsOnly = decorationsOnly;
    canvas.preview = preview;
    canvas.studioPreview = studio;
    QPainter painter(&image);
    canvas.draw(&painter, frame.size);
    return image;
}

}  // namespace

TEST(DecorationLayer, DesktopAndWindowItemsDrawInTheirOwnLayers) {
    auto scene = christmasScene();
    placeOnDesktop(*scene, DecorationKind::gift, {600, 200});
    placeOnWindow(*scene, DecorationKind::gift, 100);  // anchor (200, 300)
    const QImage desktop = layer(*scene, true);
    const QImage windows = layer(*scene, false);
    EXPECT_GT(alphaAt(desktop, 600, 180), 200);
    EXPECT_EQ(alphaAt(desktop, 200, 280), 0);
    EXPECT_GT(alphaAt(windows, 200, 280), 200);
    EXPECT_EQ(alphaAt(windows, 600, 180), 0);
    // The full snow layer brings the window items, the decorations-only layer the desktop ones.
    EXPECT_EQ(canvasImage(*scene, screen, false), windows);
    EXPECT_EQ(canvasImage(*scene, screen, true), desktop);
    // A screen further right shows its own part of the world.
    const Rect right{400, 0, 400, 600};
    EXPECT_GT(alphaAt(canvasImage(*scene, right, true), 200, 180), 200);
}

TEST(DecorationLayer, NothingAtAllWithChristmasOff) {
    auto scene = christmasScene(false);
    placeOnDesktop(*scene, DecorationKind::tree, {600, 200});
    placeOnWindow(*scene, DecorationKind::lights, 100);
    scene->decorations().setMouseInteraction(true);
    EXPECT_TRUE(blank(layer(*scene, true)));
    EXPECT_TRUE(blank(layer(*scene, false)));
    EXPECT_TRUE(blank(canvasImage(*scene, screen, true)));
    EXPECT_TRUE(blank(canvasImage(*scene, screen, false)));
}

TEST(DecorationLayer, WindowItemIsCutByTheWindowInFront) {
    auto scene = christmasScene();
    placeOnWindow(*scene, DecorationKind::gift, 135);  // anchor (235, 300): 15 pt inside the open stretch
    const QImage image = layer(*scene, false);
    // The gift spans 207...263; right of 250 the front window hides it.
    EXPECT_GT(alphaAt(image, 240, 280), 200);
    EXPECT_EQ(alphaAt(image, 252, 280), 0);
    EXPECT_EQ(alphaAt(image, 260, 280), 0);
}

TEST(DecorationLayer, WindowItemShowsOnlyWithItsAnchorTenPointsInsideAnOpenStretch) {
    struct Case {
        double offset;  // anchor x = 100 + offset; the open stretch is 150...250
        bool shown;
    };
    for (const Case c : {Case{139, true}, Case{140, true}, Case{141, false}, Case{145, false}, Case{60, true},
                         Case{59, false}, Case{55, false}}) {
        auto scene = christmasScene();
        placeOnWindow(*scene, DecorationKind::star, c.offset);
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(!blank(layer(*scene, false)), c.shown);
    }
    // Without its window's ledge the item is not drawn either.
    auto scene = christmasScene();
    placeOnWindow(*scene, DecorationKind::star, 100);
    scene->setLedges({});
    EXPECT_TRUE(blank(layer(*scene, false)));
}

TEST(DecorationLayer, WindowItemFollowsItsWindowWhileDragged) {
    auto scene = christmasScene();
    placeOnWindow(*scene, DecorationKind::gift, 60);  // anchor (160, 300)
    scene->setWindowDragOffsets({{windowID, Point{30, -40}}});
    const QImage image = layer(*scene, false);
    EXPECT_GT(alphaAt(image, 190, 240), 200);
    EXPECT_EQ(alphaAt(image, 160, 280), 0);
}

TEST(DecorationLayer, SelectedWindowItemKeepsItsFrameAndDots) {
    auto scene = christmasScene();
    const Uuid id = placeOnWindow(*scene, DecorationKind::gift, 60);  // anchor (160, 300)
    const Rect frame = DecorationArtwork::bounds(scene->decorations().items().front(), {160, 300}).insetBy(-4, -4);
    scene->decorations().setSelectedID(id);
    // Selected only while editing.
    EXPECT_EQ(alphaAt(layer(*scene, false), frame.minX(), frame.minY()), 0);
    scene->decorations().setMouseInteraction(true);
    scene->decorations().setSelectedID(id);
    const QImage image = layer(*scene, false);
    // The frame's top-left dot reaches 4 pt past the frame: inside the 10 pt clip.
    EXPECT_GT(alphaAt(image, frame.minX() - 2.5, frame.minY() - 2.5), 100);
    EXPECT_GT(alphaAt(image, frame.maxX() + 2, frame.maxY() + 2), 100);
}

TEST(DecorationLayer, LeavesOutItemsTheirEditPanelsDraw) {
    auto scene = christmasScene();
    const Uuid panelled = placeOnDesktop(*scene, DecorationKind::gift, {200, 200});
    placeOnDesktop(*scene, DecorationKind::gift, {600, 200});
    scene->decorations().inputRenderedIDs = {panelled};
    const QImage image = layer(*scene, true);
    EXPECT_EQ(alphaAt(image, 200, 180), 0);
    EXPECT_GT(alphaAt(image, 600, 180), 200);
}

TEST(DecorationLayer, MotionFollowsTheScenesDecorativeMotion) {
    auto scene = christmasScene();
    const Uuid id = placeOnDesktop(*scene, DecorationKind::lights, {400, 100});
    scene->decorations().update(id, [](DecorationItem& item) { item.twinkles = true; });
    const auto twoFrames = [&] {
        const QImage first = layer(*scene, true);
        scene->advance(0.4);
        return first == layer(*scene, true);
    };
    EXPECT_TRUE(twoFrames());
    scene->setAllowsDecorativeMotion(true);
    EXPECT_FALSE(twoFrames());
}

TEST(DecorationLayer, StudioShowsTheSampleWindowOnlyWhileAnItemRidesAWindow) {
    auto scene = DemoScene::scene();
    SnowOptions options = scene->options();
    options.christmas = true;
    options.fallingSnow = false;
    scene->setOptions(options);
    scene->setAllowsDecorativeMotion(false);
    const Rect world = DemoScene::frame;
    const auto studio = [&] {
        return render(720, 390, [&](GraphicsContext& ctx) { SnowArtwork::renderStudio(*scene, ctx, world); });
    };
    const auto sampleWindow = [&] {
        return render(720, 390,
                      [&](GraphicsContext& ctx) { DemoScene::drawWindow(ctx, DemoScene::desktopWindow, false); });
    };
    // A desktop item alone: the winter scene with its mound, no window.
    const auto desktopID = scene->decorations().place(DecorationKind::gift, 0, Point{200, 150}, scene->displays());
    ASSERT_TRUE(desktopID);
    const QImage winter = studio();
    const QImage window = sampleWindow();
    const Point insideWindow{DemoScene::desktopWindow.midX(), DemoScene::desktopWindow.midY()};
    EXPECT_EQ(alphaAt(winter, insideWindow.x, insideWindow.y), 0);
    EXPECT_GT(alphaAt(winter, 360, 385), 150);  // the mound
    EXPECT_GT(alphaAt(winter, 200, 130), 200);  // the gift
    // A window item: the sample window with its snow and the item on it, the desktop item still there.
    const Ledge& sample = scene->ledges().front();
    const auto windowItem =
        scene->decorations().place(DecorationKind::star, 0, Point{sample.frame.midX(), sample.frame.minY()},
                                   scene->displays(), sample.id, sample.frame);
    ASSERT_TRUE(windowItem);
    const QImage withWindow = studio();
    EXPECT_EQ(withWindow.pixelColor(static_cast<int>(insideWindow.x), static_cast<int>(insideWindow.y)),
              window.pixelColor(static_cast<int>(insideWindow.x), static_cast<int>(insideWindow.y)));
    EXPECT_GT(alphaAt(withWindow, 200, 130), 200);
    const auto anchor = scene->decorations().position(scene->decorations().items().back(), scene->displays(),
                                                      {{sample.id, sample.frame}});
    ASSERT_TRUE(anchor);
    EXPECT_GT(alphaAt(withWindow, anchor->x, anchor->y - 23), 200);
    // Removing it brings the winter scene back.
    scene->decorations().remove(*windowItem);
    EXPECT_EQ(studio(), winter);
}

TEST(DecorationLayer, StudioWinterSceneShowsTheFirstSnowmanInItsCorner) {
    auto scene = DemoScene::scene(9.5);
    SnowOptions options = scene->options();
    options.christmas = true;
    options.fallingSnow = false;
    scene->setOptions(options);
    scene->setAllowsDecorativeMotion(false);
    const Ledge& sample = scene->ledges().front();
    ASSERT_TRUE(sample::buildSnowman(*scene, sample.id, 0.3 * sample.frame.width()));
    const Rect world = DemoScene::frame;
    const QImage image = render(720, 390, [&](GraphicsContext& ctx) { SnowArtwork::renderStudio(*scene, ctx, world); });
    // Its base at (648, 371): the bottom ball just above it is snow white, whatever its ledge.
    const QColor ball = quill::testing::pixel(image, 648, 371 - 8);
    EXPECT_GT(ball.alpha(), 250);
    EXPECT_GT(ball.blue(), 220);
    EXPECT_GT(ball.red(), 200);
    // Nothing of the snow on the sample window's ledge.
    EXPECT_EQ(alphaAt(image, sample.frame.midX(), sample.frame.minY() - 2), 0);
}

TEST(DecorationLayer, WindowItemsRepaintWithTheChangesOfTheSnowLayer) {
    // A snow layer that repaints only what changed must show the window items as a full redraw
    // does: twinkling, swaying, selected and moving with their window.
    auto scene = christmasScene();
    scene->setOptions(SnowOptions(0.8, 0.7, true, true));
    SnowOptions options = scene->options();
    options.christmas = true;
    scene->setOptions(options);
    scene->setAllowsDecorativeMotion(true);
    const Uuid lights = placeOnWindow(*scene, DecorationKind::lights, 130);
    scene->decorations().update(lights, [](DecorationItem& item) {
        item.twinkles = true;
        item.span = 90;
    });
    placeOnWindow(*scene, DecorationKind::tree, 60);
    const Uuid candle = placeOnWindow(*scene, DecorationKind::candle, 100);
    scene->decorations().setMouseInteraction(true);
    scene->decorations().setSelectedID(candle);

    SnowCanvas full(*scene, screen);
    SnowCanvas incremental(*scene, screen);
    QImage kept(800, 600, QImage::Format_ARGB32_Premultiplied);
    kept.fill(QColor(200, 30, 30));
    for (int frame = 0; frame < 50; ++frame) {
        if (frame == 20) scene->setWindowDragOffsets({{windowID, Point{12, -5}}});
        if (frame == 30) scene->decorations().setSelectedID(std::nullopt);
        scene->advance(1.0 / 60);
        QImage fresh(800, 600, QImage::Format_ARGB32_Premultiplied);
        fresh.fill(Qt::transparent);
        {
            QPainter painter(&fresh);
            full.draw(&painter, screen.size);
        }
        const auto changes = incremental.takeChanges(screen.size);
        {
            QPainter painter(&kept);
            incremental.draw(&painter, screen.size, changes);
        }
        // The windows' area, where the decorations are, must match exactly.
        const QRect area(100, 150, 300, 200);
        ASSERT_EQ(fresh.copy(area), kept.copy(area)) << "frame " << frame;
    }
}

TEST(DecorationLayer, SettingsPreviewStandsDesktopItemsBehindTheSampleWindow) {
    auto scene = DemoScene::scene();
    SnowOptions options = scene->options();
    options.christmas = true;
    options.fallingSnow = false;
    scene->setOptions(options);
    const Rect window = DemoScene::desktopWindow;
    // One gift in front of the sample window's middle, one out on the desktop.
    ASSERT_TRUE(scene->decorations().place(DecorationKind::gift, 0, Point{window.midX(), window.midY() + 20},
                                           scene->displays()));
    ASSERT_TRUE(scene->decorations().place(DecorationKind::gift, 0, Point{60, 150}, scene->displays()));
    const QImage preview = canvasImage(*scene, DemoScene::frame, false, true);
    scene->decorations().clear();
    const QImage bare = canvasImage(*scene, DemoScene::frame, false, true);
    const auto at = [](const QImage& image, double x, double y) {
        return image.pixelColor(static_cast<int>(x), static_cast<int>(y));
    };
    // The window is nearly opaque: the gift behind it barely tints it; the one outside shows red.
    const QColor behind = at(preview, window.midX(), window.midY());
    const QColor windowOnly = at(bare, window.midX(), window.midY());
    EXPECT_LT(std::abs(behind.red() - windowOnly.red()), 16);
    EXPECT_GT(at(preview, 60, 130).red(), at(bare, 60, 130).red() + 100);
}
