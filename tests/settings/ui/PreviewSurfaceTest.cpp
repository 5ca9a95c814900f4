#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include "main/TestApplication.h"
#include "settings/ui/PreviewSurface.h"
#include "snow/SnowScene.h"
#include "snow/art/DemoSceneArtwork.h"

namespace quill {
namespace {

class PreviewSurfaceTest : public ::testing::Test {
protected:
    PreviewSurfaceTest() {
        // World and widget the same size, so widget positions are world points.
        surface.setFixedSize(720, 390);
        surface.reduceMotion = [this] { return reduceMotion; };
        surface.present(SnowOptions(0.55, 0.3, true, true), std::nullopt, false);
    }

    struct Application {
        Application() { testing::testApplication(); }
    } application;
    PreviewSurface surface;
    bool reduceMotion = false;
};

TEST_F(PreviewSurfaceTest, StepsOnlyWhileShownAndStartsEachVisitAtZero) {
    const SnowScene& scene = surface.scene();
    surface.frame(10);
    surface.frame(11);
    EXPECT_EQ(scene.time(), 0);
    EXPECT_FALSE(surface.frameTimerRunning());

    surface.show();
    EXPECT_TRUE(surface.frameTimerRunning());
    surface.frame(20);
    EXPECT_EQ(scene.time(), 0);  // the first frame steps by 0
    surface.frame(20.05);
    EXPECT_NEAR(scene.time(), 0.05, 1e-9);
    surface.frame(30);  // a stall steps by at most 0.125 s
    EXPECT_NEAR(scene.time(), 0.175, 1e-9);

    surface.setWindowState(Qt::WindowMinimized);
    surface.frame(30.05);
    EXPECT_NEAR(scene.time(), 0.175, 1e-9);
    surface.setWindowState(Qt::WindowNoState);
    surface.frame(40);
    EXPECT_NEAR(scene.time(), 0.175, 1e-9);

    surface.hide();
    EXPECT_FALSE(surface.frameTimerRunning());
    surface.frame(40.05);
    EXPECT_NEAR(scene.time(), 0.175, 1e-9);
}

TEST_F(PreviewSurfaceTest, DrawsTheDemonstrationDesktopWithTheOptions) {
    surface.show();
    SnowOptions heavy = SnowOptions::presets[2];
    surface.present(heavy, std::nullopt, false);
    EXPECT_EQ(surface.scene().options(), heavy);
    for (double t = 0; t < 2; t += 0.04) surface.frame(t);
    const QImage image = surface.grab().toImage();
    // Night sky at the top left, the sample window's snow white on its top edge.
    const QColor sky = image.pixelColor(5, 5);
    EXPECT_LT(sky.red(), 80);
    EXPECT_GT(sky.blue(), sky.red());
    int white = 0;
    for (int x = 130; x < 590; ++x) {
        for (int y = 170; y < 192; ++y) white += image.pixelColor(x, y).lightness() > 220;
    }
    EXPECT_GT(white, 400);
}

TEST_F(PreviewSurfaceTest, DrawsTheSameWhereverItSitsInItsWindow) {
    // The still background is kept as a picture and copied in the surface's own pixels: a preview
    // placed inside a window comes out as one on its own.
    surface.show();
    for (double t = 0; t < 1; t += 0.04) surface.frame(t);
    const QImage alone = surface.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QWidget window;
    window.setFixedSize(800, 460);
    surface.setParent(&window);
    surface.move(37, 23);
    const QImage placed = window.grab().toImage().convertToFormat(QImage::Format_ARGB32).copy(37, 23, 720, 390);
    surface.setParent(nullptr);
    EXPECT_EQ(alone, placed);
}

TEST_F(PreviewSurfaceTest, ReplaysNeedAccumulationAndMotionAndAreSeenOnce) {
    surface.show();
    SnowOptions off(0.55, 0.3, false, true);
    const PreviewReplay move(PreviewEffect::windowMove);
    surface.present(off, move, true);
    EXPECT_FALSE(surface.moveAge());
    EXPECT_FALSE(surface.playing());  // no Snow Play without accumulation

    // Accumulation on afterwards plays a slide, not the token pressed meanwhile.
    surface.present(SnowOptions(0.55, 0.3, true, true), move, false);
    EXPECT_FALSE(surface.moveAge());
    EXPECT_NEAR(surface.scene().powder().at(1).nextSlideAt, surface.scene().time() + 0.6, 1e-9);

    // A running window move ends on the next frame under Reduce Motion, the window back home.
    surface.present(SnowOptions(0.55, 0.3, true, true), PreviewReplay(PreviewEffect::windowMove), false);
    surface.frame(1);
    surface.frame(1.1);
    surface.frame(1.5);
    ASSERT_GT(surface.scene().ledges().front().frame.minX(), DemoScene::desktopWindow.minX());
    reduceMotion = true;
    surface.frame(1.55);
    EXPECT_FALSE(surface.moveAge());
    EXPECT_EQ(surface.scene().ledges().front().frame, DemoScene::desktopWindow);
    surface.present(SnowOptions(0.55, 0.3, true, true), PreviewReplay(PreviewEffect::gust), false);
    EXPECT_FALSE(surface.scene().powderGust());
}

TEST_F(PreviewSurfaceTest, SnowPlayRollsNearTheFloorOnly) {
    surface.show();
    const double floor = DemoScene::desktopWindow.minY();
    QTest::mousePress(&surface, Qt::LeftButton, {}, QPoint(300, static_cast<int>(floor) - 4));
    EXPECT_FALSE(surface.scene().drag()) << "not playing";
    QTest::mouseRelease(&surface, Qt::LeftButton, {}, QPoint(300, static_cast<int>(floor) - 4));

    surface.present(SnowOptions(0.55, 0.3, true, true), std::nullopt, true);
    QTest::mousePress(&surface, Qt::LeftButton, {}, QPoint(300, static_cast<int>(floor - 19)));
    EXPECT_FALSE(surface.scene().drag()) << "too far above the floor";
    QTest::mouseRelease(&surface, Qt::LeftButton, {}, QPoint(300, static_cast<int>(floor - 19)));

    QTest::mousePress(&surface, Qt::LeftButton, {}, QPoint(300, static_cast<int>(floor) - 4));
    ASSERT_TRUE(surface.scene().drag());
    QTest::mouseMove(&surface, QPoint(340, static_cast<int>(floor) - 4));
    EXPECT_EQ(surface.scene().drag()->position.x, 340);
    // Snow Play off while a ball is held lets go of it.
    surface.present(SnowOptions(0.55, 0.3, true, true), std::nullopt, false);
    EXPECT_FALSE(surface.scene().drag());
}

TEST_F(PreviewSurfaceTest, MousePointsScaleIntoTheWorld) {
    surface.setFixedSize(360, 195);
    const Point p = surface.previewPoint(QPointF(180, 97.5));
    EXPECT_DOUBLE_EQ(p.x, 360);
    EXPECT_DOUBLE_EQ(p.y, 195);
}

}  // namespace
}  // namespace quill
