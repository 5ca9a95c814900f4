#pragma once

// Blending one colour into premultiplied ARGB32 pixels, shared by the hand-drawn shapes.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Color.h"
#include "platform/gfx/PixelRaster.h"

namespace quill::PixelRaster {

// x / 255, rounded, for x in 0...255 * 255.
inline std::uint32_t div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// A colour ready to blend: its components and alpha in 0...1, the alpha already taking the
// surface's.
struct Paint {
    double r, g, b, a;
};

inline bool preparePaint(const PixelSurface& surface, const Rgba& color, Paint& paint) {
    const auto unit = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); };
    paint = {unit(color.red), unit(color.green), unit(color.blue), unit(color.alpha) * unit(surface.alpha)};
    return surface.bits != nullptr && paint.a > 0;
}

// A paint at some coverage, in premultiplied 8-bit components.
struct Source {
    std::uint32_t a, r, g, b;
};

inline Source source(const Paint& paint, double coverage) {
    const double a = paint.a * coverage;
    return {static_cast<std::uint32_t>(a * 255 + 0.5), static_cast<std::uint32_t>(paint.r * a * 255 + 0.5),
            static_cast<std::uint32_t>(paint.g * a * 255 + 0.5), static_cast<std::uint32_t>(paint.b * a * 255 + 0.5)};
}

// Source-over onto one pixel.
inline void over(std::uint32_t& pixel, const Source& s) {
    if (s.a == 0) return;
    const std::uint32_t keep = 255 - s.a;
    const std::uint32_t d = pixel;
    const std::uint32_t da = std::min<std::uint32_t>(s.a + div255((d >> 24) * keep), 255);
    const std::uint32_t dr = std::min<std::uint32_t>(s.r + div255(((d >> 16) & 0xff) * keep), 255);
    const std::uint32_t dg = std::min<std::uint32_t>(s.g + div255(((d >> 8) & 0xff) * keep), 255);
    const std::uint32_t db = std::min<std::uint32_t>(s.b + div255((d & 0xff) * keep), 255);
    pixel = (da << 24) | (dr << 16) | (dg << 8) | db;
}

// A premultiplied pixel value as stored.
inline std::uint32_t packed(const Source& s) { return (s.a << 24) | (s.r << 16) | (s.g << 8) | s.b; }

// Each byte of a pixel times f / 255, rounded as div255 rounds, two bytes at a time.
inline std::uint32_t scaledPacked(std::uint32_t pixel, std::uint32_t f) {
    std::uint32_t rb = (pixel & 0x00ff00ffu) * f + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    std::uint32_t ag = ((pixel >> 8) & 0x00ff00ffu) * f + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

// Source-over of a premultiplied pixel value: the same sums as over(), two bytes at a time. Sums
// stay within a byte as long as no colour exceeds its alpha, which every pixel drawn here keeps.
inline void overPacked(std::uint32_t& pixel, std::uint32_t source) {
    const std::uint32_t keep = 255 - (source >> 24);
    if (keep == 255) return;
    pixel = source + scaledPacked(pixel, keep);
}

// Source-over of the paint at `coverage` (0...1) onto one pixel, in 8-bit premultiplied steps.
inline void blend(std::uint32_t& pixel, const Paint& paint, double coverage) { over(pixel, source(paint, coverage)); }

}  // namespace quill::PixelRaster
