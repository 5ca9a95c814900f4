#include "decorations/art/DecorationPictureCache.h"

#include <algorithm>
#include <cmath>

#include "decorations/DecorationGeometry.h"
#include "decorations/art/DecorationArtwork.h"
#include "platform/gfx/GraphicsContext.h"

namespace quill {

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
