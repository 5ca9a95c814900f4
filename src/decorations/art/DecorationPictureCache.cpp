#include "decorations/art/DecorationPictureCache.h"

#include <algorithm>
#include <cmath>

#include "decorations/DecorationGeometry.h"
#include "decorations/art/DecorationArtwork.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/PixelBlend.h"

namespace quill {

namespace {

// Two premultiplied pixels mixed with weights a and b that add up to 256, two bytes at a time.
inline std::uint32_t mix256(std::uint32_t x, std::uint32_t a, std::uint32_t y, std::uint32_t b) {
    const std::uint32_t rb = (((x & 0x00ff00ffu) * a + (y & 0x00ff00ffu) * b) >> 8) & 0x00ff00ffu;
    const std::uint32_t ag = (((x >> 8) & 0x00ff00ffu) * a + ((y >> 8) & 0x00ff00ffu) * b) & 0xff00ff00u;
    return rb | ag;
}

// The k of a row's pixels for which u0 + step k lies strictly between lo and hi, narrowed into
// [first, last); the bounds are generous by a pixel, the caller checks every pixel anyway.
void keepBetween(double u0, double step, double lo, double hi, long& first, long& last) {
    if (step == 0) {
        if (!(lo < u0 && u0 < hi)) last = first;
        return;
    }
    double a = (lo - u0) / step;
    double b = (hi - u0) / step;
    if (a > b) std::swap(a, b);
    first = std::max(first, static_cast<long>(std::floor(a)));
    last = std::min(last, static_cast<long>(std::ceil(b)) + 1);
}

// The picture turned by `angle` about its anchor, which lands on device point `at`, blended
// straight into the pixels: sampled bilinearly at pixel centres as the painter samples a turned
// image, without the painter's set-up and hand-over to worker threads, which cost a small
// picture many times its pixels.
void blendTurned(const PixelSurface& surface, const QImage& image, Point anchor, Point at, double angle) {
    const long w = image.width();
    const long h = image.height();
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // In 256ths, as the painter takes its opacity.
    const auto opacity = static_cast<std::uint32_t>(
        std::lround(std::clamp(std::isnan(surface.alpha) ? 0.0 : surface.alpha, 0.0, 1.0) * 256));
    if (opacity == 0 || surface.bits == nullptr) return;

    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const Point corner : {Point{0, 0}, Point{double(w), 0}, Point{0, double(h)}, Point{double(w), double(h)}}) {
        const double vx = corner.x - anchor.x;
        const double vy = corner.y - anchor.y;
        const double x = at.x + c * vx - s * vy;
        const double y = at.y + s * vx + c * vy;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    const long x0 = std::max<long>(surface.x0, static_cast<long>(std::floor(minX)) - 1);
    const long x1 = std::min<long>(surface.x1, static_cast<long>(std::ceil(maxX)) + 1);
    const long y0 = std::max<long>(surface.y0, static_cast<long>(std::floor(minY)) - 1);
    const long y1 = std::min<long>(surface.y1, static_cast<long>(std::ceil(maxY)) + 1);
    if (x0 >= x1 || y0 >= y1) return;

    const auto* texels = reinterpret_cast<const std::uint32_t*>(image.constBits());
    const long pitch = image.bytesPerLine() / static_cast<long>(sizeof(std::uint32_t));
    const auto texel = [&](long x, long y) -> std::uint32_t {
        return x >= 0 && x < w && y >= 0 && y < h ? texels[y * pitch + x] : 0;
    };
    constexpr double one = 65536;
    const auto stepX = static_cast<long long>(std::llround(c * one));
    const auto stepY = static_cast<long long>(std::llround(-s * one));
    for (long y = y0; y < y1; ++y) {
        // The row's first pixel centre in texel-centre coordinates of the picture.
        const double dx = static_cast<double>(x0) + 0.5 - at.x;
        const double dy = static_cast<double>(y) + 0.5 - at.y;
        const double u0 = anchor.x + c * dx + s * dy - 0.5;
        const double v0 = anchor.y - s * dx + c * dy - 0.5;
        long first = 0;
        long last = x1 - x0;
        keepBetween(u0, c, -1, static_cast<double>(w), first, last);
        keepBetween(v0, -s, -1, static_cast<double>(h), first, last);
        if (first >= last) continue;
        auto fu = static_cast<long long>(std::llround((u0 + c * static_cast<double>(first)) * one));
        auto fv = static_cast<long long>(std::llround((v0 - s * static_cast<double>(first)) * one));
        std::uint32_t* row = surface.bits + y * surface.stride + x0;
        for (long k = first; k < last; ++k, fu += stepX, fv += stepY) {
            const long ix = static_cast<long>(fu >> 16);
            const long iy = static_cast<long>(fv >> 16);
            if (ix < -1 || ix >= w || iy < -1 || iy >= h) continue;
            const std::uint32_t tl = texel(ix, iy);
            const std::uint32_t tr = texel(ix + 1, iy);
            const std::uint32_t bl = texel(ix, iy + 1);
            const std::uint32_t br = texel(ix + 1, iy + 1);
            if ((tl | tr | bl | br) == 0) continue;
            const auto distX = static_cast<std::uint32_t>((fu & 0xffff) >> 8);
            const auto distY = static_cast<std::uint32_t>((fv & 0xffff) >> 8);
            const std::uint32_t top = mix256(tl, 256 - distX, tr, distX);
            const std::uint32_t bottom = mix256(bl, 256 - distX, br, distX);
            std::uint32_t pixel = mix256(top, 256 - distY, bottom, distY);
            if (opacity < 256) pixel = mix256(pixel, opacity, 0, 256 - opacity);
            PixelRaster::overPacked(row[k], pixel);
        }
    }
}

}  // namespace

bool DecorationPictureCache::draw(const DecorationItem& item, double scale, double sway, GraphicsContext& context) {
    const AffineTransform t = context.deviceTransform();
    const AffineTransform user = context.transform();
    // Pictures are drawn for whole device pixels: only a move and an even, upright scale keep them so.
    if (t.b != 0 || t.c != 0 || t.a != t.d || !(t.a > 0) || !std::isfinite(t.tx) || !std::isfinite(t.ty)) return false;
    if (user.b != 0 || user.c != 0 || user.a != user.d || !(user.a > 0)) return false;
    const double deviceScale = t.a * scale;
    // Device pixels per unit of the painter's own space (above 1 on a high-density surface).
    const double pixelRatio = t.a / user.a;
    if (!(deviceScale > 0) || !std::isfinite(deviceScale) || !std::isfinite(sway) || !(pixelRatio > 0)) return false;
    // The anchor in device pixels, to a quarter pixel.
    const double qx = std::round(t.tx * phases) / phases;
    const double qy = std::round(t.ty * phases) / phases;
    if (!(std::abs(qx) < 1e8 && std::abs(qy) < 1e8)) return false;
    const double wholeX = std::floor(qx);
    const double wholeY = std::floor(qy);
    const Key key{item.kind,
                  deviceScale,
                  item.kind == DecorationKind::tree && item.treeLights,
                  item.kind == DecorationKind::tree && item.treeBaubles,
                  item.kind == DecorationKind::tree && item.treeStar,
                  static_cast<int>((qx - wholeX) * phases),
                  static_cast<int>((qy - wholeY) * phases)};
    const Entry& entry = picture(key);
    if (entry.image.isNull()) return true;

    if (sway != 0 && pixelRatio == 1) {
        if (const auto surface = context.pixelSurface(); surface && surface->mask == nullptr) {
            blendTurned(*surface, entry.image, entry.anchor, {qx, qy}, sway);
            return true;
        }
    }

    GraphicsContext::StateGuard guard(context);
    // Back to device pixels, then onto the anchor.
    context.concat({1 / user.a, 0, 0, 1 / user.a, -user.tx / user.a, -user.ty / user.a});
    context.scale(1 / pixelRatio, 1 / pixelRatio);
    if (sway != 0) {
        context.translate(qx, qy);
        context.rotate(sway);
        context.translate(-qx, -qy);
    }
    // The picture's top-left corner falls on a whole pixel: the image is copied, not resampled,
    // unless it sways.
    context.translate(qx - entry.anchor.x, qy - entry.anchor.y);
    context.drawImage(entry.image,
                      {0, 0, static_cast<double>(entry.image.width()), static_cast<double>(entry.image.height())});
    return true;
}

const DecorationPictureCache::Entry& DecorationPictureCache::picture(const Key& key) {
    ++clock_;
    for (Entry& entry : entries_) {
        if (entry.key == key) {
            entry.lastUse = clock_;
            return entry;
        }
    }
    // The kind's box, grown for antialiasing, in device pixels around the anchor's place.
    DecorationItem item{.kind = key.kind};
    item.treeLights = key.treeLights;
    item.treeBaubles = key.treeBaubles;
    item.treeStar = key.treeStar;
    const Rect box = DecorationArtwork::bounds(item, {0, 0});
    const double d = key.deviceScale;
    const Point phase{static_cast<double>(key.phaseX) / phases, static_cast<double>(key.phaseY) / phases};
    const double left = std::ceil(-box.minX() * d) + 2;
    const double top = std::ceil(-box.minY() * d) + 2;
    const double right = std::ceil(box.maxX() * d) + 3;
    const double bottom = std::ceil(box.maxY() * d) + 3;
    Entry entry{key, {}, {left + phase.x, top + phase.y}, clock_};
    const double width = left + right;
    const double height = top + bottom;
    if (width * height * 4 <= static_cast<double>(byteBudget) / 4) {
        entry.image = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
        entry.image.fill(Qt::transparent);
        GraphicsContext context(entry.image);
        context.translate(entry.anchor.x, entry.anchor.y);
        context.scale(d, d);
        if (key.kind == DecorationKind::tree) {
            DecorationArtwork::drawTreeBody(context);
            DecorationArtwork::drawTreeTrimmings(item, context);
        } else {
            DecorationArtwork::drawStillShape(key.kind, context);
        }
    }
    const std::size_t size = static_cast<std::size_t>(entry.image.sizeInBytes());
    while (!entries_.empty() && bytes_ + size > byteBudget) {
        const auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                             [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        bytes_ -= static_cast<std::size_t>(oldest->image.sizeInBytes());
        entries_.erase(oldest);
    }
    bytes_ += size;
    entries_.push_back(std::move(entry));
    return entries_.back();
}

}  // namespace quill
