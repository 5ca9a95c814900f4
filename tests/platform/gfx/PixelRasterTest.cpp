#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/HeightFieldRaster.h"
#include "platform/gfx/PixelBlend.h"
#include "platform/gfx/PixelRaster.h"

using namespace quill;

namespace {

constexpr double pi = std::numbers::pi;

QImage blankImage(int w = 40, int h = 40) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

PixelSurface surfaceOf(QImage& image) {
    PixelSurface s;
    s.bits = reinterpret_cast<std::uint32_t*>(image.bits());
    s.stride = image.bytesPerLine() / 4;
    s.x1 = image.width();
    s.y1 = image.height();
    return s;
}

QColor toQt(const Rgba& c) { return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha); }

// How far two pictures of one shape are apart: the largest channel difference and the ratio of
// their total alphas.
struct Difference {
    int largest = 0;
    double alphaRatio = 1;
};

Difference compare(const QImage& a, const QImage& b) {
    Difference d;
    double sumA = 0, sumB = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            d.largest = std::max({d.largest, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                                  std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            sumA += qAlpha(p);
            sumB += qAlpha(q);
        }
    }
    d.alphaRatio = sumB > 0 ? sumA / sumB : (sumA > 0 ? 0 : 1);
    return d;
}

QTransform toQt(const AffineTransform& t) { return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty); }

AffineTransform turned(double radians, double sx, double sy, double x, double y) {
    const double c = std::cos(radians), s = std::sin(radians);
    return {c * sx, s * sx, -s * sy, c * sy, x, y};
}

}  // namespace

// The hand-drawn ellipses look like the painter's: same place, same weight, edges within a few
// levels. Sizes run from the smallest flake's core to the largest flake's disc.
TEST(PixelRaster, EllipsesMatchThePainter) {
    const Rgba shade{0.23, 0.39, 0.6, 0.42};
    const Rgba white{0.96, 0.985, 1, 0.9};
    struct Case {
        const char* name;
        AffineTransform map;
        Rgba color;
    };
    const Case cases[] = {
        {"small disc", turned(0, 0.95, 0.95, 10.3, 12.7), shade},
        {"mid disc", turned(0, 2.5, 2.5, 20.5, 20.5), shade},
        {"large disc", turned(0, 4.4, 4.4, 17.21, 19.93), shade},
        {"tiny core", turned(0.7, 0.68, 0.48, 12.4, 9.9), white},
        {"core", turned(2.1, 2.2, 1.56, 21.1, 18.6), white},
        {"streaked", then(turned(0.4, 1.8, 1, 20, 20), turned(1.2, 3.5, 3.5, 0, 0)), shade},
    };
    for (const Case& c : cases) {
        QImage mine = blankImage();
        QImage theirs = blankImage();
        mine.fill(QColor(40, 60, 90, 120));
        theirs.fill(QColor(40, 60, 90, 120));
        PixelRaster::fillEllipse(surfaceOf(mine), c.map, c.color);
        {
            QPainter painter(&theirs);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setTransform(toQt(c.map));
            painter.setPen(Qt::NoPen);
            painter.setBrush(toQt(c.color));
            painter.drawEllipse(QRectF(-1, -1, 2, 2));
        }
        const Difference d = compare(mine, theirs);
        EXPECT_LE(d.largest, 24) << c.name;
        EXPECT_NEAR(d.alphaRatio, 1, 0.01) << c.name;
    }
}

// A thin line with round caps covers its true area at every slant (the painter's own thin lines
// lose up to a quarter of theirs on diagonals), and a level one looks like the painter's.
TEST(PixelRaster, LinesCoverTheirArea) {
    const Rgba white{1, 1, 1, 1};
    const double width = 0.65, length = 10.2;
    const double area = width * length + pi * width * width / 4;
    for (const AffineTransform& map : {turned(0, 1, 1, 20.3, 20.6), turned(0.3, 1, 1, 19.5, 20.1),
                                       turned(pi / 4, 1, 1, 19.5, 20.1), turned(pi / 3, 1, 1, 20.2, 19.6)}) {
        QImage image = blankImage();
        PixelRaster::strokeLine(surfaceOf(image), map, {-length / 2, 0}, {length / 2, 0}, width, white);
        double covered = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) covered += qAlpha(image.pixel(x, y)) / 255.0;
        }
        EXPECT_NEAR(covered / area, 1, 0.08) << map.a;
    }
    // Stretched across, a line grows as wide as the map makes it: turned upright and three times
    // as wide, it spans x 18.5...21.5.
    QImage stretched = blankImage();
    PixelRaster::strokeLine(surfaceOf(stretched), turned(pi / 2, 1, 3, 20, 20), {-5, 0}, {5, 0}, 1, white);
    const int expected[] = {0, 128, 255, 255, 128, 0};
    for (int x = 17; x <= 22; ++x) EXPECT_NEAR(qAlpha(stretched.pixel(x, 20)), expected[x - 17], 1) << x;

    QImage mine = blankImage();
    QImage theirs = blankImage();
    const AffineTransform level = turned(0, 1, 1, 20.3, 20.6);
    PixelRaster::strokeLine(surfaceOf(mine), level, {-5, 0}, {5, 0}, width, white);
    {
        QPainter painter(&theirs);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(toQt(level));
        painter.setPen(QPen(toQt(white), width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QLineF(-5, 0, 5, 0));
    }
    EXPECT_LE(compare(mine, theirs).largest, 40);
}

// Nothing lands outside the writable part, whatever the shape; bad numbers draw nothing.
TEST(PixelRaster, KeepsToTheClipAndIgnoresBadNumbers) {
    QImage image = blankImage();
    PixelSurface s = surfaceOf(image);
    s.x0 = 10, s.y0 = 12, s.x1 = 20, s.y1 = 22;
    PixelRaster::fillEllipse(s, turned(0, 15, 15, 20, 20), {1, 1, 1, 1});
    PixelRaster::strokeLine(s, turned(0, 1, 1, 0, 0), {0, 0}, {40, 40}, 3, {1, 1, 1, 1});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    PixelRaster::fillEllipse(s, turned(0, nan, 3, 15, 15), {1, 1, 1, 1});
    PixelRaster::fillEllipse(s, turned(0, 3, 3, inf, 15), {1, 1, 1, 1});
    PixelRaster::fillEllipse(s, turned(0, 1e300, 1e300, 15, 15), {1, 1, 1, 1});
    PixelRaster::strokeLine(s, turned(0, 1, 1, 0, 0), {nan, 0}, {4, 4}, 1, {1, 1, 1, 1});
    PixelRaster::strokeLine(s, turned(0, 1, 1, 0, 0), {0, 0}, {4, 4}, inf, {1, 1, 1, 1});
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool inside = x >= 10 && x < 20 && y >= 12 && y < 22;
            if (!inside) {
                EXPECT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(qAlpha(image.pixel(15, 15)), 255);
    PixelRaster::clear(s, -100, -100, 100, 100);
    EXPECT_EQ(qAlpha(image.pixel(15, 15)), 0);
}

// The context offers the pixels only where drawing by hand gives what the painter would.
TEST(PixelRaster, ContextOffersPixelsOnlyForPlainTranslatedRectClips) {
    QImage image = blankImage();
    {
        GraphicsContext context(image);
        ASSERT_TRUE(context.pixelSurface());
        context.translate(3.5, -2);
        context.clipToRect({6.5, 12, 10, 10});  // (10, 10)-(20, 20) in pixels
        auto s = context.pixelSurface();
        ASSERT_TRUE(s);
        EXPECT_EQ((std::array<int, 4>{s->x0, s->y0, s->x1, s->y1}), (std::array<int, 4>{10, 10, 20, 20}));
        EXPECT_EQ(s->dx, 3.5);
        {
            GraphicsContext::StateGuard guard(context);
            context.beginPath();
            context.addEllipse({0, 0, 30, 30});
            context.clipToPath();
            EXPECT_FALSE(context.pixelSurface());
        }
        EXPECT_TRUE(context.pixelSurface());
        {
            GraphicsContext::StateGuard guard(context);
            context.clipToRect({0.25, 0, 30, 30});
            EXPECT_FALSE(context.pixelSurface());
        }
        {
            GraphicsContext::StateGuard guard(context);
            context.rotate(0.1);
            EXPECT_FALSE(context.pixelSurface());
        }
        {
            GraphicsContext::StateGuard guard(context);
            context.setAlpha(0.25);
            EXPECT_EQ(context.pixelSurface()->alpha, 0.25);
        }
    }
    QImage plain(20, 20, QImage::Format_ARGB32);
    GraphicsContext onPlain(plain);
    EXPECT_FALSE(onPlain.pixelSurface());
    QImage doubled = blankImage();
    doubled.setDevicePixelRatio(2);
    GraphicsContext onDoubled(doubled);
    EXPECT_FALSE(onDoubled.pixelSurface());
}

// Clearing by hand keeps to the clip, as the painter's clearing does.
TEST(PixelRaster, ContextClearKeepsToTheClip) {
    QImage image = blankImage(20, 20);
    image.fill(Qt::white);
    {
        GraphicsContext context(image);
        context.clipToRect({0, 0, 10, 20});
        context.clearRect({5, 5, 10, 10});
    }
    EXPECT_EQ(qAlpha(image.pixel(7, 7)), 0);
    EXPECT_EQ(qAlpha(image.pixel(12, 7)), 255);
    EXPECT_EQ(qAlpha(image.pixel(7, 3)), 255);
}

// With a tile mask, every shape writes only into marked tiles, and there exactly what it writes
// without one: a view repainted tile by tile ends up as a full redraw leaves it.
TEST(PixelRaster, TileMaskKeepsEveryShapeToMarkedTiles) {
    // 40 x 40 pixels in tiles of 8: marked are tile (1, 1) and the run of tiles (2...4, 3).
    std::array<unsigned char, 25> marks{};
    marks[1 * 5 + 1] = 1;
    for (int c = 2; c <= 4; ++c) marks[3 * 5 + c] = 1;
    const auto marked = [&](int x, int y) { return marks[(y / 8) * 5 + x / 8] != 0; };
    const Point outline[] = {{2, 30}, {10, 22}, {20, 12}, {30, 26}, {38, 30}};
    const Gradient shading{{0, {1, 1, 1, 1}}, {1, {0.5, 0.6, 0.9, 0.8}}};
    const auto draw = [&](PixelSurface s) {
        PixelRaster::fillEllipse(s, turned(0.3, 14, 9, 20, 20), {0.2, 0.4, 0.8, 0.7});
        PixelRaster::strokeLine(s, turned(0, 1, 1, 0, 0), {3, 36}, {37, 4}, 2, {1, 1, 1, 0.9});
        PixelRaster::fillHeightField(s, {outline, 30}, {{0, 0, 40, 40}, {}, std::nullopt}, {shading.stops(), 12, 30});
    };
    QImage full = blankImage();
    draw(surfaceOf(full));
    QImage untouched = blankImage();
    untouched.fill(QColor(90, 90, 90, 90));
    QImage masked = untouched.copy();
    PixelSurface s = surfaceOf(masked);
    s.mask = marks.data();
    s.maskTile = 8;
    s.maskColumns = 5;
    PixelRaster::clear(s, 0, 0, 40, 40);
    draw(s);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const QRgb expected = marked(x, y) ? full.pixel(x, y) : untouched.pixel(x, y);
            ASSERT_EQ(masked.pixel(x, y), expected) << x << "," << y;
        }
    }
}

// Coverage kept once and blended later leaves what the shape drawn there directly leaves, to a
// level, over any background and cut to the writable part; pixels outside stay as they were.
TEST(PixelRaster, KeptCoverageBlendsAsTheShapeItself) {
    const Rgba shade{0.23, 0.39, 0.6, 0.42};
    const AffineTransform disc = turned(0.4, 3.1, 2.2, 0.375, 0.625);
    const CoverageMask mask = PixelRaster::recordCoverage(6, [&](const PixelSurface& s) {
        PixelRaster::fillEllipse(s, disc, {1, 1, 1, 1});
    });
    ASSERT_GT(mask.width, 0);
    EXPECT_TRUE(mask.left <= -3 && mask.top <= -2 && mask.left + mask.width >= 4 && mask.top + mask.height >= 3);
    for (const QColor background : {QColor(0, 0, 0, 0), QColor(40, 60, 90, 120), QColor(250, 250, 250, 255)}) {
        for (const bool cut : {false, true}) {
            QImage direct = blankImage();
            QImage kept = blankImage();
            direct.fill(background);
            kept.fill(background);
            PixelSurface a = surfaceOf(direct), b = surfaceOf(kept);
            if (cut) a.x1 = b.x1 = 20;
            a.alpha = b.alpha = 0.8;
            PixelRaster::fillEllipse(a, then({1, 0, 0, 1, 19, 20}, disc), shade);
            PixelRaster::fillMask(b, mask, 19, 20, shade);
            const Difference d = compare(kept, direct);
            EXPECT_LE(d.largest, 2) << background.alpha() << cut;
            QImage untouched = blankImage();
            untouched.fill(background);
            for (int y = 0; cut && y < 40; ++y) EXPECT_EQ(kept.pixel(20, y), untouched.pixel(20, y)) << y;
        }
    }
}

// Kept coverage blends every level, over every kind of pixel, to exactly what one source-over of
// the colour scaled to that level gives, however many pixels a row holds (runs of four and their
// remainders alike).
TEST(PixelRaster, KeptCoverageBlendsEachLevelExactly) {
    CoverageMask mask;
    mask.width = 37;
    mask.height = 9;
    for (int i = 0; i < mask.width * mask.height; ++i) {
        // Every level, runs of nothing and of full coverage among them.
        mask.coverage.push_back(static_cast<unsigned char>(i % 50 < 8 ? 0 : i % 50 < 14 ? 255 : (i * 97) % 256));
    }
    for (const Rgba color : {Rgba{0.96, 0.985, 1, 1}, Rgba{0.23, 0.39, 0.6, 0.42}, Rgba{1, 0, 0.5, 0.003}}) {
        QImage image = blankImage();
        std::uint32_t seed = 12345;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                seed = seed * 1664525 + 1013904223;
                // Premultiplied: no colour above its alpha.
                const std::uint32_t a = seed >> 24;
                const auto part = [&](int shift) { return a == 0 ? 0 : ((seed >> shift) & 0xff) % (a + 1); };
                image.setPixel(x, y, (a << 24) | (part(16) << 16) | (part(8) << 8) | part(0));
            }
        }
        const QImage before = image.copy();
        PixelSurface s = surfaceOf(image);
        s.alpha = 0.85;
        PixelRaster::fillMask(s, mask, 1, 2, color);
        PixelRaster::Paint paint;
        ASSERT_TRUE(PixelRaster::preparePaint(s, color, paint));
        const std::uint32_t full = PixelRaster::packed(PixelRaster::source(paint, 1));
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                std::uint32_t expected = before.pixel(x, y);
                const int mx = x - 1, my = y - 2;
                if (mx >= 0 && mx < mask.width && my >= 0 && my < mask.height) {
                    const std::uint32_t c = mask.coverage[static_cast<std::size_t>(my * mask.width + mx)];
                    if (c != 0) PixelRaster::overPacked(expected, PixelRaster::scaledPacked(full, c));
                }
                ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
            }
        }
    }
}
