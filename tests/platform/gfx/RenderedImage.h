#pragma once

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>

#include "platform/gfx/GraphicsContext.h"

// Lets test failures show colours as numbers.
inline void PrintTo(const QColor& c, std::ostream* os) {
    *os << "rgba(" << c.red() << ", " << c.green() << ", " << c.blue() << ", " << c.alpha() << ")";
}

namespace quill::testing {

// Renders into a fresh transparent image through a GraphicsContext and hands the image back.
inline QImage render(int width, int height, const std::function<void(GraphicsContext&)>& draw) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        GraphicsContext context(image);
        draw(context);
    }
    return image;
}

// The unpremultiplied colour of the pixel that covers the point (x, y).
inline QColor pixel(const QImage& image, double x, double y) {
    return image.pixelColor(static_cast<int>(x), static_cast<int>(y));
}

inline int alphaAt(const QImage& image, double x, double y) { return pixel(image, x, y).alpha(); }

// True when the pixel's colour is within `tolerance` (0...255) of the expected one in every channel.
inline bool near(const QColor& actual, const QColor& expected, int tolerance = 3) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance &&
           std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

inline QColor rgba8(int r, int g, int b, int a = 255) { return QColor(r, g, b, a); }

// Renders `factor` times finer through the painter alone and averages the premultiplied pixels
// back: a reference for drawing by hand. The first clip, the whole picture but a notch in its
// corner pixel, turns drawing by hand off and keeps every later clip antialiased (a clip that is
// a rectangle would be rounded to whole pixels).
inline QImage renderFineThroughPainter(int width, int height, int factor,
                                       const std::function<void(GraphicsContext&)>& draw) {
    const QImage fine = render(width * factor, height * factor, [&](GraphicsContext& ctx) {
        ctx.scale(factor, factor);
        ctx.beginPath();
        ctx.addRect({-1, -1, width + 2.0, height + 2.0});
        ctx.addRect({0, 0, 1.0 / factor, 1.0 / factor});
        ctx.clipToPath(FillRule::evenOdd);
        draw(ctx);
    });
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                int sum = 0;
                for (int j = 0; j < factor; ++j) {
                    const auto* row = reinterpret_cast<const std::uint32_t*>(fine.constScanLine(y * factor + j));
                    for (int i = 0; i < factor; ++i) sum += static_cast<int>((row[x * factor + i] >> shift) & 0xff);
                }
                pixel |= static_cast<std::uint32_t>((sum + factor * factor / 2) / (factor * factor)) << shift;
            }
            out[x] = pixel;
        }
    }
    return image;
}

// How far two premultiplied images of one size are apart.
struct ImageDifference {
    int maxChannel = 0;     // the largest difference of one channel of one pixel, 0...255
    double alphaRatio = 1;  // the first image's sum of alpha over the second's
};

inline ImageDifference difference(const QImage& a, const QImage& b) {
    ImageDifference d;
    double sumA = 0, sumB = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const std::uint32_t*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const std::uint32_t*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            for (int shift = 0; shift < 32; shift += 8) {
                const int ca = static_cast<int>((ra[x] >> shift) & 0xff);
                const int cb = static_cast<int>((rb[x] >> shift) & 0xff);
                d.maxChannel = std::max(d.maxChannel, std::abs(ca - cb));
            }
            sumA += ra[x] >> 24;
            sumB += rb[x] >> 24;
        }
    }
    d.alphaRatio = sumB > 0 ? sumA / sumB : sumA > 0 ? sumA : 1;
    return d;
}

}  // namespace quill::testing

// Compares a pixel with an expected colour, channel by channel, within a tolerance.
#define EXPECT_PIXEL(image, x, y, expected, tolerance)                                              \
    EXPECT_PRED3(::quill::testing::near, ::quill::testing::pixel(image, x, y), expected, tolerance) \
        << "at (" << (x) << ", " << (y) << ")"
