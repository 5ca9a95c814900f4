#include "decorations/art/DecorationPictureCache.h"

#include <algorithm>
#include <cmath>

#include "decorations/ChristmasLightLayout.h"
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
    // The picture's own columns: each row's samples are laid out from its first column wherever
    // the clip starts, so a part repainted alone comes out as in the whole.
    const long x0 = static_cast<long>(std::floor(minX)) - 1;
    const long x1 = static_cast<long>(std::ceil(maxX)) + 1;
    if (std::max<long>(x0, surface.x0) >= std::min<long>(x1, surface.x1)) return;
    const long y0 = std::max<long>(surface.y0, static_cast<long>(std::floor(minY)) - 1);
    const long y1 = std::min<long>(surface.y1, static_cast<long>(std::ceil(maxY)) + 1);
    if (y0 >= y1) return;

    // A kept picture has a transparent edge a pixel wide all round, so a sample reaching past its
    // last row or column adds nothing: only samples whose four texels all lie inside are taken.
    if (w < 2 || h < 2) return;
    const auto* texels = reinterpret_cast<const std::uint32_t*>(image.constBits());
    const long pitch = image.bytesPerLine() / static_cast<long>(sizeof(std::uint32_t));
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
        keepBetween(u0, c, 0, static_cast<double>(w - 1), first, last);
        keepBetween(v0, -s, 0, static_cast<double>(h - 1), first, last);
        if (first >= last) continue;
        auto fu = static_cast<long long>(std::llround((u0 + c * static_cast<double>(first)) * one));
        auto fv = static_cast<long long>(std::llround((v0 - s * static_cast<double>(first)) * one));
        const long from = std::max<long>(first, surface.x0 - x0);
        const long to = std::min<long>(last, surface.x1 - x0);
        if (from >= to) continue;
        fu += (from - first) * stepX;
        fv += (from - first) * stepY;
        std::uint32_t* row = surface.bits + y * surface.stride;
        for (long k = from; k < to; ++k, fu += stepX, fv += stepY) {
            const long ix = static_cast<long>(fu >> 16);
            const long iy = static_cast<long>(fv >> 16);
            if (ix < 0 || ix > w - 2 || iy < 0 || iy > h - 2) continue;
            const std::uint32_t* upper = texels + iy * pitch + ix;
            const std::uint32_t tl = upper[0];
            const std::uint32_t tr = upper[1];
            const std::uint32_t bl = upper[pitch];
            const std::uint32_t br = upper[pitch + 1];
            if ((tl | tr | bl | br) == 0) continue;
            const auto distX = static_cast<std::uint32_t>((fu & 0xffff) >> 8);
            const auto distY = static_cast<std::uint32_t>((fv & 0xffff) >> 8);
            const std::uint32_t top = mix256(tl, 256 - distX, tr, distX);
            const std::uint32_t bottom = mix256(bl, 256 - distX, br, distX);
            std::uint32_t pixel = mix256(top, 256 - distY, bottom, distY);
            if (opacity < 256) pixel = mix256(pixel, opacity, 0, 256 - opacity);
            PixelRaster::overPacked(row[x0 + k], pixel);
        }
    }
}

}  // namespace

std::optional<DecorationPictureCache::Placement> DecorationPictureCache::place(double scale, GraphicsContext& context) {
    const AffineTransform t = context.deviceTransform();
    const AffineTransform user = context.transform();
    // Pictures are drawn for whole device pixels: only a move and an even, upright scale keep them so.
    if (t.b != 0 || t.c != 0 || t.a != t.d || !(t.a > 0) || !std::isfinite(t.tx) || !std::isfinite(t.ty))
        return std::nullopt;
    if (user.b != 0 || user.c != 0 || user.a != user.d || !(user.a > 0)) return std::nullopt;
    const double deviceScale = t.a * scale;
    // Device pixels per unit of the painter's own space (above 1 on a high-density surface).
    const double pixelRatio = t.a / user.a;
    if (!(deviceScale > 0) || !std::isfinite(deviceScale) || !(pixelRatio > 0)) return std::nullopt;
    // The origin in device pixels, to a quarter pixel.
    const double qx = std::round(t.tx * phases) / phases;
    const double qy = std::round(t.ty * phases) / phases;
    if (!(std::abs(qx) < 1e8 && std::abs(qy) < 1e8)) return std::nullopt;
    return Placement{deviceScale,
                     pixelRatio,
                     {qx, qy},
                     {t.tx - user.tx * pixelRatio, t.ty - user.ty * pixelRatio},
                     static_cast<int>((qx - std::floor(qx)) * phases),
                     static_cast<int>((qy - std::floor(qy)) * phases),
                     user};
}

void DecorationPictureCache::copy(const Entry& entry, const Placement& placement, GraphicsContext& context) {
    // The picture's top-left corner falls on a whole pixel, so the image is copied, not resampled.
    context.drawImageAtPixel(entry.image, {placement.at.x - entry.anchor.x, placement.at.y - entry.anchor.y});
}

bool DecorationPictureCache::draw(const DecorationItem& item, double scale, double sway, GraphicsContext& context) {
    if (!std::isfinite(sway)) return false;
    const auto placement = place(scale, context);
    if (!placement) return false;
    const Key key{item.kind,
                  placement->deviceScale,
                  item.kind == DecorationKind::tree && item.treeLights,
                  item.kind == DecorationKind::tree && item.treeBaubles,
                  item.kind == DecorationKind::tree && item.treeStar,
                  placement->phaseX,
                  placement->phaseY};
    const Entry& entry = picture(key);
    if (entry.image.isNull()) return true;
    if (sway == 0) {
        copy(entry, *placement, context);
        return true;
    }
    const Point q = placement->at;
    if (placement->pixelRatio == 1) {
        if (const auto surface = context.pixelSurface(); surface && surface->mask == nullptr) {
            blendTurned(*surface, entry.image, entry.anchor, q, sway);
            return true;
        }
    }
    GraphicsContext::StateGuard guard(context);
    const AffineTransform& user = placement->user;
    // Back to device pixels, then turned about the anchor and onto it.
    context.concat({1 / user.a, 0, 0, 1 / user.a, -user.tx / user.a, -user.ty / user.a});
    context.scale(1 / placement->pixelRatio, 1 / placement->pixelRatio);
    context.translate(q.x - placement->base.x, q.y - placement->base.y);
    context.rotate(sway);
    context.translate(-entry.anchor.x, -entry.anchor.y);
    context.drawImage(entry.image,
                      {0, 0, static_cast<double>(entry.image.width()), static_cast<double>(entry.image.height())});
    return true;
}

bool DecorationPictureCache::drawBulb(int color, double glow, GraphicsContext& context) {
    if (color < 0 || color >= static_cast<int>(ChristmasLightLayout::colors.size())) return false;
    const auto placement = place(1, context);
    if (!placement) return false;
    const double strength = std::isnan(glow) ? 0.0 : std::clamp(glow, 0.0, 1.0);
    const Key key{DecorationKind::lights,
                  placement->deviceScale,
                  false,
                  false,
                  false,
                  placement->phaseX,
                  placement->phaseY,
                  color,
                  static_cast<int>(std::lround(strength * glowSteps))};
    const Entry& entry = picture(key);
    if (entry.image.isNull()) return false;
    // The bulb sets its own alpha as it is drawn; the picture holds it already.
    GraphicsContext::StateGuard guard(context);
    context.setAlpha(1);
    copy(entry, *placement, context);
    return true;
}

bool DecorationPictureCache::drawWire(double span, double sag, GraphicsContext& context) {
    if (!std::isfinite(span) || !std::isfinite(sag)) return false;
    const auto placement = place(1, context);
    if (!placement) return false;
    Key key{DecorationKind::lights, placement->deviceScale, false, false, false, placement->phaseX, placement->phaseY};
    key.wire = true;
    key.span = span;
    key.sag = sag;
    const Entry& entry = picture(key);
    if (entry.image.isNull()) return false;
    copy(entry, *placement, context);
    return true;
}

std::size_t DecorationPictureCache::KeyHash::operator()(const Key& key) const {
    std::size_t h = std::hash<double>{}(key.deviceScale) ^ (std::hash<double>{}(key.span) << 1) ^
                    (std::hash<double>{}(key.sag) << 2) ^ (key.wire ? 0x9e3779b9u : 0);
    for (const int v : {static_cast<int>(key.kind), key.treeLights ? 1 : 0, key.treeBaubles ? 1 : 0,
                        key.treeStar ? 1 : 0, key.phaseX, key.phaseY, key.bulbColor, key.glowStep}) {
        h = h * 1000003u ^ static_cast<std::size_t>(v + 7);
    }
    return h;
}

const DecorationPictureCache::Entry& DecorationPictureCache::picture(const Key& key) {
    ++clock_;
    if (const auto found = entries_.find(key); found != entries_.end()) {
        found->second.lastUse = clock_;
        return found->second;
    }
    // The box of the kind, bulb or wire, grown for antialiasing, in device pixels around the
    // anchor's place.
    const bool bulb = key.glowStep >= 0;
    DecorationItem item{.kind = key.kind};
    item.treeLights = key.treeLights;
    item.treeBaubles = key.treeBaubles;
    item.treeStar = key.treeStar;
    const Rect box = key.wire ? DecorationArtwork::wireBounds(key.span, key.sag)
                     : bulb   ? DecorationArtwork::bulbBounds
                              : DecorationArtwork::bounds(item, {0, 0});
    const double d = key.deviceScale;
    const Point phase{static_cast<double>(key.phaseX) / phases, static_cast<double>(key.phaseY) / phases};
    const double left = std::ceil(-box.minX() * d) + 2;
    const double top = std::ceil(-box.minY() * d) + 2;
    const double right = std::ceil(box.maxX() * d) + 3;
    const double bottom = std::ceil(box.maxY() * d) + 3;
    Entry entry{{}, {left + phase.x, top + phase.y}, clock_};
    const double width = left + right;
    const double height = top + bottom;
    if (width > 0 && height > 0 && width * height * 4 <= static_cast<double>(byteBudget) / 4) {
        entry.image = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
        entry.image.fill(Qt::transparent);
        GraphicsContext context(entry.image);
        context.translate(entry.anchor.x, entry.anchor.y);
        context.scale(d, d);
        if (key.wire) {
            DecorationArtwork::drawWire(key.span, key.sag, context);
        } else if (bulb) {
            DecorationArtwork::drawBulb(key.bulbColor, static_cast<double>(key.glowStep) / glowSteps, context);
        } else if (key.kind == DecorationKind::tree) {
            DecorationArtwork::drawTreeBody(context);
            DecorationArtwork::drawTreeTrimmings(item, context);
        } else {
            DecorationArtwork::drawStillShape(key.kind, context);
        }
    }
    const std::size_t size = static_cast<std::size_t>(entry.image.sizeInBytes());
    while (!entries_.empty() && bytes_ + size > byteBudget) {
        const auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        bytes_ -= static_cast<std::size_t>(oldest->second.image.sizeInBytes());
        entries_.erase(oldest);
    }
    bytes_ += size;
    return entries_.insert_or_assign(key, std::move(entry)).first->second;
}

}  // namespace quill
