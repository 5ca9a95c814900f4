// The developer tool that renders scenes to PNG files, run as a separate program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>

#include "../tools/SampleDesktop.h"
#include "snow/SnowSceneFixtures.h"
#include "snow/art/DemoSceneArtwork.h"
#include "snow/art/SnowCanvas.h"

using namespace quill;

namespace {

// The tool is built next to the test programs' folder.
QString toolPath() {
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    return QString::fromStdString((self.parent_path().parent_path() / "quill-render").string());
}

int runTool(const QStringList& arguments) {
    QProcess process;
    process.start(toolPath(), arguments);
    if (!process.waitForFinished(60'000)) return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace

TEST(RenderTool, WritesThePreviewTheCanvasDraws) {
    if (!QFileInfo(toolPath()).isExecutable()) GTEST_SKIP() << "quill-render is not built";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("preview.png");
    ASSERT_EQ(runTool({"--seconds", "2", "--preset", "Heavy Snow", "--size", "360x195", "--out", out}), 0);
    const QImage written(out);
    ASSERT_EQ(written.size(), QSize(360, 195));

    auto scene = DemoScene::scene(9.5);
    scene->setOptions(SnowOptions::presets[2]);
    test::runFor(*scene, 2);
    SnowCanvas canvas(*scene, DemoScene::frame);
    canvas.preview = true;
    QImage expected(360, 195, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        canvas.draw(&painter, {360, 195});
    }
    EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
}

TEST(RenderTool, SnowmanIsBuiltOnTheSampleWindowBeforeTheSnowFalls) {
    if (!QFileInfo(toolPath()).isExecutable()) GTEST_SKIP() << "quill-render is not built";
    QTemporaryDir dir;
    const QString out = dir.filePath("snowman.png");
    ASSERT_EQ(runTool({"--snowman", "--seconds", "3", "--preset", "Heavy Snow", "--out", out}), 0);
    const QImage written(out);
    ASSERT_EQ(written.size(), QSize(720, 390));

    // The pointer's play, then the snow: the same snowman stands on the same spot.
    auto scene = DemoScene::scene(9.5);
    scene->setOptions(SnowOptions::presets[2]);
    const auto id = sample::buildSnowman(*scene, 1, 0.7 * DemoScene::desktopWindow.width());
    ASSERT_TRUE(id);
    test::runFor(*scene, 3);
    ASSERT_EQ(scene->stacks().size(), 1u);
    EXPECT_TRUE(scene->stacks().front().complete());
    const Point base = *scene->stackBase(scene->stacks().front());
    EXPECT_NEAR(base.x, 115 + 0.7 * 490, 1e-9);
    SnowCanvas canvas(*scene, DemoScene::frame);
    canvas.preview = true;
    QImage expected(720, 390, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        canvas.draw(&painter, {720, 390});
    }
    EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
    // Snow of its middle ball, over the night sky.
    EXPECT_GT(written.pixelColor(static_cast<int>(base.x), static_cast<int>(base.y - 40)).red(), 200);

    // Without snow on the window no snowman can be rolled.
    EXPECT_EQ(runTool({"--snowman", "--displays", "1", "--windows", "2", "--out", dir.filePath("none.png")}), 3);
}

TEST(RenderTool, FullLayerOfScreensAndWindows) {
    if (!QFileInfo(toolPath()).isExecutable()) GTEST_SKIP() << "quill-render is not built";
    QTemporaryDir dir;
    const QString out = dir.filePath("full.png");
    ASSERT_EQ(runTool({"--displays", "2", "--windows", "14", "--full-beds", "--no-falling-snow", "--size", "960x270",
                       "--out", out}),
              0);
    const QImage image(out);
    ASSERT_EQ(image.size(), QSize(960, 270));
    // Full beds on the top row of windows of both screens, at a quarter of the size; no sky.
    EXPECT_GT(image.pixelColor(60, 21).alpha(), 0);
    EXPECT_GT(image.pixelColor(480 + 60, 21).alpha(), 0);
    EXPECT_EQ(image.pixelColor(60, 10).alpha(), 0);
}

TEST(RenderTool, DeliverySheetHasAPanelPerAge) {
    if (!QFileInfo(toolPath()).isExecutable()) GTEST_SKIP() << "quill-render is not built";
    QTemporaryDir dir;
    const QString out = dir.filePath("delivery.png");
    ASSERT_EQ(runTool({"--delivery", "0,7", "--out", out}), 0);
    const QImage image(out);
    // Two 720 x 390 panels side by side with 10 pt gaps.
    ASSERT_EQ(image.size(), QSize(1470, 410));
    // At 0 s nothing Christmas shows; at 7 s the present has landed on the second panel. The
    // panels otherwise differ only by their falling snow, which is the same in both.
    const QImage first = image.copy(10, 10, 720, 390);
    const QImage second = image.copy(740, 10, 720, 390);
    EXPECT_NE(first, second);
}

TEST(RenderTool, VehicleSheetHasAColumnPerVehicleAndARowPerAge) {
    if (!QFileInfo(toolPath()).isExecutable()) GTEST_SKIP() << "quill-render is not built";
    QTemporaryDir dir;
    const QString out = dir.filePath("vehicles.png");
    ASSERT_EQ(runTool({"--vehicles", "1,4", "--out", out}), 0);
    const QImage image(out);
    // Panels of the 520 x 100 pt strip above the sample window, twice enlarged, 10 pt apart.
    ASSERT_EQ(image.size(), QSize(2110, 430));
    // Below the labels: the plow and the excavator differ, and each moves on between its ages.
    const QImage plow = image.copy(10, 50, 1040, 160);
    const QImage excavator = image.copy(1060, 50, 1040, 160);
    EXPECT_NE(plow, excavator);
    EXPECT_NE(plow, image.copy(10, 260, 1040, 160));
}

TEST(RenderTool, RefusesBadArguments) {
    if (!QFileInfo(toolPath()).isExecutable()) GTEST_SKIP() << "quill-render is not built";
    QTemporaryDir dir;
    const QString out = dir.filePath("x.png");
    for (const QStringList& bad :
         {QStringList{"--seconds", "nan", "--out", out}, QStringList{"--preset", "Blizzard", "--out", out},
          QStringList{"--size", "0x10", "--out", out}, QStringList{"--seconds", "1"},
          QStringList{"--windows", "3", "--out", out}, QStringList{"--delivery", "9", "--out", out},
          QStringList{"--delivery", "1,,2", "--out", out}, QStringList{"--delivery", "nan", "--out", out},
          QStringList{"--vehicles", "61", "--out", out}, QStringList{"--vehicles", "1,2,3,4,5,6,7", "--out", out}}) {
        EXPECT_EQ(runTool(bad), 2) << bad.join(' ').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(out));
}
