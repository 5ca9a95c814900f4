#pragma once

#include <QColor>
#include <QImage>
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

}  // namespace quill::testing

// Compares a pixel with an expected colour, channel by channel, within a tolerance.
#define EXPECT_PIXEL(image, x, y, expected, tolerance)                                              \
    EXPECT_PRED3(::quill::testing::near, ::quill::testing::pixel(image, x, y), expected, tolerance) \
        << "at (" << (x) << ", " << (y) << ")"
