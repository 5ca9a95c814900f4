#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "decorations/art/DecorationArtwork.h"
#include "decorations/art/DecorationSprites.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/RenderedImage.h"

using namespace quill;
using quill::testing::render;

namespace {

// A colour of its own for every kind's cell.
QColor cellColor(DecorationKind kind) {
    const int i = static_cast<int>(kind);
    return QColor(40 + 12 * i, 200 - 9 * i, (70 * i) % 256);
}

// A sheet `factor` times the layout's size whose cells are painted in their kinds' colours and
// framed by a one-pixel line of another colour just outside each cell.
QImage paintedSheet(double factor, double heightFactor) {
    QImage sheet(static_cast<int>(std::lround(DecorationSprites::layoutWidth * factor)),
                 static_cast<int>(std::lround(1210 * heightFactor)), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    const auto pixels = [&](const DecorationSprites::Cell& cell) {
        const int x0 = static_cast<int>(std::floor(cell.pixels.minX() * factor));
        const int y0 = static_cast<int>(std::floor(cell.pixels.minY() * factor));
        return QRect(x0, y0, static_cast<int>(std::ceil(cell.pixels.maxX() * factor)) - x0,
                     static_cast<int>(std::ceil(cell.pixels.maxY() * factor)) - y0);
    };
    for (const auto& cell : DecorationSprites::cells())
        painter.fillRect(pixels(cell).adjusted(-1, -1, 1, 1), Qt::magenta);
    for (const auto& cell : DecorationSprites::cells()) painter.fillRect(pixels(cell), cellColor(cell.kind));
    return sheet;
}

std::filesystem::path scratch(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("quill-sprites-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    return folder / name;
}

// A sheet whose every pixel tells where it lies: red and green the low bytes of x and y, blue
// their high bits.
QImage positionSheet(int width, int height) {
    QImage sheet(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) sheet.setPixel(x, y, qRgb(x & 255, y & 255, (x >> 8) * 16 + (y >> 8)));
    return sheet;
}

QPoint positionOf(QRgb pixel) {
    return {qRed(pixel) + 256 * (qBlue(pixel) / 16), qGreen(pixel) + 256 * (qBlue(pixel) % 16)};
}

}  // namespace

TEST(DecorationSprites, CutsEveryCellButTheLightString) {
    EXPECT_EQ(DecorationSprites::cells().size(), 16u);
    for (const auto& cell : DecorationSprites::cells()) EXPECT_NE(cell.kind, DecorationKind::lights);
}

TEST(DecorationSprites, CutsCellsScaledByTheSheetWidthAndRoundedOut) {
    // Twice the layout, the layout itself, and an odd width whose cells fall between pixels.
    for (const double factor : {2.0, 1.0, 627.0 / 1254}) {
        const auto table =
            DecorationSprites::cut(positionSheet(static_cast<int>(1254 * factor), static_cast<int>(1210 * factor)));
        SCOPED_TRACE(factor);
        EXPECT_EQ(table.find(DecorationKind::lights), nullptr);
        for (const auto& cell : DecorationSprites::cells()) {
            const QImage* image = table.find(cell.kind);
            ASSERT_NE(image, nullptr) << rawValue(cell.kind);
            // The smallest whole-pixel rectangle around the scaled cell, exactly.
            const QPoint first(static_cast<int>(std::floor(cell.pixels.minX() * factor)),
                               static_cast<int>(std::floor(cell.pixels.minY() * factor)));
            const QPoint last(static_cast<int>(std::ceil(cell.pixels.maxX() * factor)) - 1,
                              static_cast<int>(std::ceil(cell.pixels.maxY() * factor)) - 1);
            EXPECT_EQ(positionOf(image->pixel(0, 0)), first) << rawValue(cell.kind);
            EXPECT_EQ(positionOf(image->pixel(image->width() - 1, image->height() - 1)), last) << rawValue(cell.kind);
            EXPECT_EQ(image->size(), QSize(last.x() - first.x() + 1, last.y() - first.y() + 1)) << rawValue(cell.kind);
        }
    }
}

TEST(DecorationSprites, SheetOfAnotherShapeIsCutByItsWidthAndLosesCellsItCannotHold) {
    // The right width but half the height: only the top row of cells lies on it.
    const QImage sheet = paintedSheet(1, 0.3);
    const auto table = DecorationSprites::cut(sheet);
    EXPECT_NE(table.find(DecorationKind::tree), nullptr);
    EXPECT_NE(table.find(DecorationKind::goldBauble), nullptr);
    EXPECT_EQ(table.find(DecorationKind::star), nullptr);
    EXPECT_EQ(table.find(DecorationKind::boat), nullptr);
    EXPECT_TRUE(DecorationSprites::cut(QImage()).isEmpty());
}

TEST(DecorationSprites, LoadsOnlyTheFirstSheetFoundOnDisk) {
    const auto good = scratch("good.png");
    ASSERT_TRUE(paintedSheet(1, 1).save(QString::fromStdString(good.string())));
    const auto broken = scratch("broken.png");
    std::ofstream(broken) << "not a picture";
    const auto missing = scratch("missing.png");

    const std::vector<std::filesystem::path> goodAfterMissing{missing, good};
    EXPECT_NE(DecorationSprites::load(goodAfterMissing).find(DecorationKind::boat), nullptr);
    // A broken sheet found first wins: the good one behind it is not tried.
    const std::vector<std::filesystem::path> goodAfterBroken{broken, good};
    EXPECT_TRUE(DecorationSprites::load(goodAfterBroken).isEmpty());
    const std::vector<std::filesystem::path> none{missing};
    EXPECT_TRUE(DecorationSprites::load(none).isEmpty());
    std::filesystem::remove_all(good.parent_path());
}

TEST(DecorationSprites, LooksOnlyInTheApplicationsOwnFolders) {
    // ctest starts the tests in the executable's own folder; move away so the working
    // directory is one the loader must not look in.
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    const auto restore = [&] { std::filesystem::current_path(before); };
    for (const auto& file : DecorationSprites::candidateFiles()) {
        EXPECT_TRUE(file.is_absolute()) << file;
        EXPECT_EQ(file.filename(), "ChristmasDecorations.png");
        EXPECT_NE(file.parent_path(), std::filesystem::current_path()) << file;
    }
    EXPECT_FALSE(DecorationSprites::candidateFiles().empty());
    restore();
}

TEST(DecorationSprites, CellFillsTheKindsBoxAndKeepsItsTrimmingsAndMotion) {
    const auto table = DecorationSprites::cut(paintedSheet(1, 1));
    const Point at{100, 140};
    const auto draw = [&](const DecorationItem& item, double time, double globeTime) {
        return render(200, 160, [&](GraphicsContext& ctx) {
            DecorationArtwork::draw(item, at, time, 0, true, globeTime, false, table, ctx);
        });
    };
    // The gift's box (-28, -64, 56, 64) is filled edge to edge with its cell.
    const QImage gift = draw(DecorationItem{.kind = DecorationKind::gift}, 0, 0);
    EXPECT_EQ(gift.pixelColor(73, 77), cellColor(DecorationKind::gift));
    EXPECT_EQ(gift.pixelColor(126, 138), cellColor(DecorationKind::gift));
    EXPECT_EQ(gift.pixelColor(71, 100).alpha(), 0);
    EXPECT_EQ(gift.pixelColor(100, 74).alpha(), 0);
    // The tree still wears its star over the picture.
    const QImage tree = draw(DecorationItem{.kind = DecorationKind::tree}, 0, 0);
    EXPECT_PIXEL(tree, at.x, at.y - 104, toQColor(DecorationArtwork::gold), 2);
    // A shaken globe swirls over its picture; a candle glows.
    const DecorationItem globe{.kind = DecorationKind::snowGlobe};
    EXPECT_NE(draw(globe, 0, 1), draw(globe, 0, 1.5));
    EXPECT_EQ(draw(globe, 0, 0), draw(globe, 1, 0));
    const DecorationItem candle{.kind = DecorationKind::candle};
    EXPECT_NE(draw(candle, 0.1, 0), draw(candle, 0.4, 0));
}
