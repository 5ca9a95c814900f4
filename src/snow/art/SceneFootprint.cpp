#include "snow/art/SceneFootprint.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>

#include "christmas/ChristmasScene.h"
#include "christmas/art/ChristmasArtwork.h"
#include "decorations/HolidayCompanions.h"
#include "decorations/art/CompanionArtwork.h"
#include "decorations/art/DecorationArtwork.h"
#include "snow/SnowScene.h"
#include "snow/art/DecorationLayerArtwork.h"
#include "snow/art/SnowArtwork.h"

namespace quill {

namespace {

// A running 64-bit fingerprint of the values a picture depends on.
class Look {
public:
    explicit Look(std::uint64_t kind) { mix(kind); }
    Look& operator<<(double v) {
        // +0 and -0 draw alike.
        return mix(std::bit_cast<std::uint64_t>(v == 0 ? 0.0 : v));
    }
    Look& operator<<(bool v) { return mix(v ? 1 : 2); }
    Look& operator<<(Point p) { return *this << p.x << p.y; }
    Look& operator<<(const Rect& r) { return *this << r.origin << r.size.width << r.size.height; }
    std::uint64_t value() const { return h_; }

private:
    Look& mix(std::uint64_t v) {
        std::uint64_t z = h_ ^ (v + 0x9E3779B97F4A7C15ull + (h_ << 6) + (h_ >> 2));
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        h_ = z ^ (z >> 31);
        return *this;
    }
    std::uint64_t h_ = 0x51ED27A4C3B5F1E3ull;
};

// Surface points in one piece of a bed's footprint.
constexpr std::size_t bedPiecePoints = 8;

enum Kind : std::uint64_t {
    bed = 1,
    slide,
    stack,
    flake,
    spill,
    ball,
    fragment,
    held,
    decoration,
    christmas,
    train,
    companions
};

class Collector {
public:
    explicit Collector(const Rect& frame) : origin_(frame.origin) {}

    // World rectangle `r` grown by `margin`, moved into view coordinates and out to whole pixels.
    void add(const Rect& r, double margin, std::uint64_t look, bool whole = false) {
        const double x0 = std::floor(r.minX() - margin - origin_.x) - 1;
        const double y0 = std::floor(r.minY() - margin - origin_.y) - 1;
        const double x1 = std::ceil(r.maxX() + margin - origin_.x) + 1;
        const double y1 = std::ceil(r.maxY() + margin - origin_.y) + 1;
        if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
            // Nothing sensible can be said about where it lands: everywhere.
            items.push_back({Rect{-1e9, -1e9, 2e9, 2e9}, look, whole});
            return;
        }
        items.push_back({Rect{x0, y0, x1 - x0, y1 - y0}, look, whole});
    }
    void around(Point c, double half, std::uint64_t look, bool whole = false) {
        add({c.x, c.y, 0, 0}, half, look, whole);
    }
    // A world rectangle already holding every pixel touched, out to whole pixels only.
    void addPixels(const Rect& r, std::uint64_t look) {
        const double x0 = std::floor(r.minX() - origin_.x), y0 = std::floor(r.minY() - origin_.y);
        const double x1 = std::ceil(r.maxX() - origin_.x), y1 = std::ceil(r.maxY() - origin_.y);
        if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
            items.push_back({Rect{-1e9, -1e9, 2e9, 2e9}, look, false});
            return;
        }
        items.push_back({Rect{x0, y0, x1 - x0, y1 - y0}, look, false});
    }

    std::vector<SceneFootprint::Item> items;

private:
    Point origin_;
};

Look& operator<<(Look& look, const Ledge& ledge) {
    look << ledge.frame;
    for (const auto& s : ledge.visible) look << s.lower << s.upper;
    look << -1.0;
    for (const auto& r : ledge.occluders) look << r;
    look << -2.0;
    for (const auto& r : ledge.capAreas) look << r;
    return look;
}

Look& operator<<(Look& look, const SnowStack& s) {
    look << static_cast<double>(s.id) << s.settledAt << s.meltProgress();
    for (double r : s.sizes) look << r;
    look << (s.style.body == SnowmanStyle::Body::tall) << static_cast<double>(s.sizes.size());
    return look;
}

// Whether a stack's picture changes with the clock alone: while it wobbles after settling, and a
// snowman's scarf while the wind blows.
bool stackMovesWithTime(const SnowStack& s, double time, double wind, bool animated) {
    if (!animated) return false;
    const double age = time - s.settledAt;
    return !(age >= 1) || (s.complete() && wind != 0);
}

void addStack(Collector& out, const SnowStack& s, Point base, const Rect* clip, std::span<const Rect> occluders,
              double time, double wind, bool animated, std::uint64_t kind) {
    Rect picture = SnowArtwork::stackBounds(s, base);
    Look look(kind);
    look << base << s << animated << wind;
    if (stackMovesWithTime(s, time, wind, animated)) look << time;
    const SnowmanStyle& style = s.style;
    look << style.hat.has_value() << static_cast<double>(style.hat ? static_cast<int>(*style.hat) : -1)
         << static_cast<double>(static_cast<int>(style.face)) << static_cast<double>(static_cast<int>(style.scarf));
    if (clip) {
        picture = picture.intersection(*clip);
        if (picture.isNull() || picture.isEmpty()) return;
        look << *clip;
        for (const Rect& o : occluders) look << o;
    }
    out.add(picture, 0, look.value(), true);
}

// What of a placed decoration its picture shows: kind, size and trimmings, and while motion is
// allowed its sway step and, for motions of its own, the clock.
void addDecorationLook(Look& look, const SnowArtwork::PlacedDecoration& d, double time, bool animated) {
    const DecorationItem& item = d.item;
    look << static_cast<double>(static_cast<int>(item.kind)) << item.scale << item.presentationScale << item.span
         << item.sag << item.twinkles << item.treeLights << item.treeBaubles << item.treeStar;
    if (!animated) return;
    // The layer draws the motions on their own clock (see drawDecorations).
    const double motion = DecorationArtwork::motionTime(time);
    look << d.globeTime << DecorationArtwork::swayAngle(item, motion, d.wind, true);
    if (hasOwnMotion(item, d.globeTime)) look << motion;
}

// Where a placed decoration paints, inside a window item's clip: only a selected one draws its
// frame and corner dots outside its box, so the others are tracked by the box and its edge pixel
// (most items are small, and the frame's room would double their repainted area).
Rect decorationReach(const SnowArtwork::PlacedDecoration& d) {
    const double margin = d.selected ? SnowArtwork::windowItemClipMargin : 1;
    return DecorationArtwork::bounds(d.item, d.anchor).insetBy(-margin, -margin);
}

std::vector<SceneFootprint::Item> sorted(std::vector<SceneFootprint::Item> items) {
    std::sort(items.begin(), items.end(), [](const SceneFootprint::Item& a, const SceneFootprint::Item& b) {
        return std::tie(a.look, a.bounds.origin.x, a.bounds.origin.y, a.bounds.size.width, a.bounds.size.height) <
               std::tie(b.look, b.bounds.origin.x, b.bounds.origin.y, b.bounds.size.width, b.bounds.size.height);
    });
    return items;
}

}  // namespace

SceneFootprint SceneFootprint::of(const SnowScene& scene, const Rect& frame) {
    SceneFootprint result;
    if (!frame.isFinite()) return result;
    Collector out(frame);
    const Rect cull = frame.standardized().insetBy(-SnowArtwork::cullMarginX, -SnowArtwork::cullMarginY);
    const SnowOptions& options = scene.options();

    if (options.accumulation) {
        const auto& gust = scene.powderGust();
        static std::vector<Point> outline;
        for (const auto& [id, bed] : scene.powder()) {
            const Ledge ledge = scene.presentedLedge(bed.ledge);
            if (!SnowArtwork::bedReach(ledge).intersects(cull)) continue;
            const PowderGust* bedGust = gust && gust->ledgeID == ledge.id ? &*gust : nullptr;
            for (const ClosedInterval& span : ledge.visible) {
                const double surfaceTop = SnowArtwork::bedOutline(bed, ledge, bedGust, span, outline);
                if (outline.empty()) continue;
                const double base = outline.front().y;
                Look spanLook(Kind::bed);
                // Beds are drawn top ledge first: a moved top can change what paints over what. The
                // shading hangs from the topmost point, so every piece changes with it.
                spanLook << ledge << ledge.frame.minY() << span.lower << span.upper << surfaceTop << base;
                // In pieces of a few surface points: a flake landing changes the pixels of one or two
                // pieces only. A column's pixels follow the curve through the points around it, so a
                // piece's look holds its neighbours' points too.
                const std::size_t n = outline.size();
                for (std::size_t a = 0; a < n; a += bedPiecePoints) {
                    const std::size_t b = std::min(a + bedPiecePoints, n);
                    Look look = spanLook;
                    for (std::size_t j = a >= 3 ? a - 3 : 0; j < std::min(b + 3, n); ++j) look << outline[j].y;
                    const double x0 = outline[a > 0 ? a - 1 : 0].x;
                    const double x1 = outline[std::min(b, n - 1)].x;
                    // Drawn into changed tiles beneath the flakes, not repainted whole.
                    out.add({x0, surfaceTop, x1 - x0, base - surfaceTop + 1}, 0, look.value());
                }
            }
        }
        if (const auto& slide = scene.powderSlide()) {
            const auto it = scene.powder().find(slide->ledgeID);
            if (it != scene.powder().end()) {
                const Powder& bed = it->second;
                const Rect lump = SnowArtwork::slideBounds(*slide, bed);
                Look look(Kind::slide);
                look << lump << PowderSlide::easedProgress(slide->age) << bed.ledge;
                out.add(lump, 0, look.value(), true);
            }
        }
    }

    const bool animated = scene.allowsDecorativeMotion();
    for (const SnowStack& stack : scene.stacks()) {
        const auto standing = SnowArtwork::standingStack(scene, stack, cull);
        if (!standing) continue;
        const double wind = animated && options.wind > 0 ? scene.windVelocity() : 0;
        addStack(out, stack, standing->base, &standing->clip, standing->occluders, scene.time(), wind, animated,
                 Kind::stack);
    }

    for (const Flake* drawn : SnowArtwork::drawnFlakes(scene, frame)) {
        const Flake& f = *drawn;
        Look look(Kind::flake);
        look << f.p << f.size << f.depth << f.angle << f.phase << f.lifetime;
        const bool streaked = f.lifetime == 0 && std::abs(f.vx) > 85;
        if (streaked) look << f.vx << f.speed;
        out.addPixels(SnowArtwork::flakeBounds(f), look.value());
    }

    for (const PowderSpill& s : scene.powderSpills()) {
        if (!cull.contains(s.position())) continue;
        Look look(Kind::spill);
        look << s.origin << s.width << s.drift << s.dragged << s.softPowder << s.age << s.dragSpeed << s.position()
             << s.impact.has_value() << s.landingPoint.has_value() << s.landingAge;
        if (s.landingPoint) look << *s.landingPoint;
        out.add(SnowArtwork::spillBounds(s), 0, look.value(), true);
    }

    for (const FallingBall& b : scene.fallingBalls()) {
        if (!cull.contains(b.position)) continue;
        const double r = SnowArtwork::fallingBallRadius(b);
        Look look(Kind::ball);
        look << b.position << r;
        out.around(b.position, SnowArtwork::ballReach(r), look.value(), true);
    }

    for (const SnowmanFragment& f : scene.snowmanFragments()) {
        if (!cull.contains(f.position)) continue;
        Look look(Kind::fragment);
        look << f.position << f.radius << f.angle << std::min((f.lifetime - f.age) / 0.4, 1.0);
        out.around(f.position, SnowArtwork::fragmentReach(f), look.value(), true);
    }

    if (const auto& drag = scene.drag(); drag && cull.contains(drag->position)) {
        if (drag->carriedStack) {
            const Point base{drag->position.x + drag->stackOffset.x, drag->position.y + drag->stackOffset.y};
            addStack(out, *drag->carriedStack, base, nullptr, {}, scene.time(), scene.windVelocity(), animated,
                     Kind::held);
        } else {
            const Point center =
                drag->rolling ? Point{drag->position.x, drag->position.y - drag->radius} : drag->position;
            Look look(Kind::held);
            look << center << drag->radius << drag->rotation;
            out.around(center, SnowArtwork::ballReach(drag->radius), look.value(), true);
        }
    }

    const double time = scene.time();
    SnowArtwork::forEachShownDecoration(scene, false, cull, [&](const SnowArtwork::PlacedDecoration& d) {
        Look look(Kind::decoration);
        look << d.anchor << *d.clip << d.selected << animated;
        for (const Rect& o : *d.occluders) look << o;
        addDecorationLook(look, d, time, animated);
        out.add(decorationReach(d), 0, look.value(), true);
    });

    // Santa's flight repaints the sleigh group; a delivery on its way, its thrown string and its
    // falling present, each once more when it is gone.
    if (options.christmas) {
        const ChristmasScene& christmas = scene.christmas();
        if (const auto& flight = christmas.flight()) {
            const Rect sleigh = ChristmasArtwork::flightBounds(*flight).intersection(flight->display);
            if (!sleigh.isNull() && !sleigh.isEmpty() && sleigh.intersects(cull)) {
                Look look(Kind::christmas);
                look << flight->display << flight->age;
                out.add(sleigh, 0, look.value(), true);
            }
        }
        // A delivery that has come to rest draws nothing more on the desktop.
        for (const ChristmasDelivery& delivery : christmas.deliveries()) {
            if (delivery.age >= ChristmasDelivery::settledAge || !delivery.display.isFinite()) continue;
            const Point landing = scene.deliveryLanding(delivery.display);
            for (const Rect& part : ChristmasArtwork::deliveryBounds(delivery, true, landing)) {
                if (!part.intersects(cull)) continue;
                Look look(Kind::christmas);
                look << delivery.display << delivery.age << landing;
                out.add(part, 0, look.value(), true);
            }
        }
        // The vehicle paints only inside its clip, which holds all it depends on.
        if (const auto area = ChristmasArtwork::vehicleArea(scene); area && area->intersects(cull)) {
            const ChristmasVehicle& v = *christmas.vehicle();
            const auto bed = scene.powder().find(v.ledge);
            Look look(Kind::christmas);
            look << *area << scene.presentedLedge(bed->second.ledge) << scene.presentedPoint({v.drawX, 0}, v.ledge)
                 << animated << static_cast<double>(v.tool) << v.drawScale << static_cast<double>(v.facing)
                 << v.velocity << v.bucket << v.arm << v.bladePowder << v.phase << v.wait
                 << (v.operation ? static_cast<double>(*v.operation) : -1.0);
            out.add(*area, 0, look.value(), true);
        }
    }

    // The greeting train a desktop screen's snow layer carries.
    if (options.christmas) {
        const HolidayCompanions& companions = scene.companions();
        const auto& train = companions.train();
        if (train && companions.greeting() && train->display.intersects(frame)) {
            const std::string& text = companions.greeting()->text;
            const double cardHeight = CompanionArtwork::cardHeight(text);
            Look look(Kind::train);
            look << train->position() << animated << cardHeight
                 << static_cast<double>(std::hash<std::string>{}(text) >> 11);
            if (animated) look << train->age;
            out.add(CompanionArtwork::trainBounds(*train, cardHeight), 1, look.value(), true);
        }
    }

    result.items = sorted(std::move(out.items));
    return result;
}

SceneFootprint SceneFootprint::ofDecorationLayer(const SnowScene& scene, const Rect& frame) {
    SceneFootprint result;
    if (!frame.isFinite()) return result;
    Collector out(frame);
    const Rect cull = frame.standardized().insetBy(-SnowArtwork::cullMarginX, -SnowArtwork::cullMarginY);
    const bool animated = scene.allowsDecorativeMotion();
    const double time = scene.time();
    SnowArtwork::forEachShownDecoration(scene, true, cull, [&](const SnowArtwork::PlacedDecoration& d) {
        Look look(Kind::decoration);
        look << d.anchor << d.selected << animated;
        addDecorationLook(look, d, time, animated);
        out.add(decorationReach(d), 0, look.value(), true);
    });
    // The visiting characters, each walk drawn inside the strip it crosses.
    if (scene.options().christmas) {
        for (const auto* run : {&scene.companions().yeti(), &scene.companions().visitors()}) {
            if (!*run) continue;
            const HolidayRun& r = **run;
            const Rect strip = r.travelFrame.value_or(r.display);
            Look look(Kind::companions);
            look << (run == &scene.companions().yeti()) << animated << r.display << r.age << r.duration
                 << r.pausesToWave << r.tailLength << r.floorY.value_or(-1.0) << strip;
            out.add(strip, 0, look.value(), true);
        }
    }
    result.items = sorted(std::move(out.items));
    return result;
}

std::vector<Rect> SceneFootprint::changes(const SceneFootprint& before, const SceneFootprint& after) {
    const auto less = [](const Item& a, const Item& b) {
        return std::tie(a.look, a.bounds.origin.x, a.bounds.origin.y, a.bounds.size.width, a.bounds.size.height) <
               std::tie(b.look, b.bounds.origin.x, b.bounds.origin.y, b.bounds.size.width, b.bounds.size.height);
    };
    std::vector<Item> differing;
    std::set_symmetric_difference(before.items.begin(), before.items.end(), after.items.begin(), after.items.end(),
                                  std::back_inserter(differing), less);
    std::vector<Rect> result;
    result.reserve(differing.size());
    for (const Item& item : differing) result.push_back(item.bounds);
    return result;
}

TileMask::TileMask(int width, int height, int tileSize)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      tileSize_(std::max(tileSize, 1)),
      columns_((width_ + tileSize_ - 1) / tileSize_),
      rows_((height_ + tileSize_ - 1) / tileSize_),
      tiles_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0) {}

bool TileMask::span(const Rect& rect, int& c0, int& r0, int& c1, int& r1) const {
    if (!rect.isFinite() || rect.isEmpty() || columns_ == 0 || rows_ == 0) return false;
    // floor(v / tileSize) within [-1, count], without a call into the maths library.
    const auto tile = [this](double v, int count) {
        const double t = v / tileSize_;
        if (!(t > -1)) return -1;  // NaN too
        if (!(t < count)) return count;
        const int i = static_cast<int>(t);
        return t < i ? i - 1 : i;
    };
    c0 = std::max(tile(rect.minX(), columns_), 0);
    r0 = std::max(tile(rect.minY(), rows_), 0);
    // The last tile holding a pixel of the rectangle (half-open at its far edges): that of the
    // pixel just before ceil(max), within one tile of floor(max).
    const auto lastTile = [&](double max, int count) {
        const int t = tile(max, count);
        if (t < 0 || t >= count) return t;
        const double edge = static_cast<double>(t) * tileSize_;
        // max lies in [edge, edge + tileSize): its pixel's tile is t, or t - 1 when max is the edge itself.
        return max > edge ? t : t - 1;
    };
    c1 = std::min(lastTile(rect.maxX(), columns_), columns_ - 1);
    r1 = std::min(lastTile(rect.maxY(), rows_), rows_ - 1);
    return c0 <= c1 && r0 <= r1;
}

bool TileMask::touches(const Rect& rect) const {
    int c0 = 0, r0 = 0, c1 = -1, r1 = -1;
    if (marked_ == 0 || !span(rect, c0, r0, c1, r1)) return false;
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            if (tiles_[static_cast<std::size_t>(r) * columns_ + c]) return true;
        }
    }
    return false;
}

void TileMask::add(const Rect& rect) {
    if (!rect.isFinite()) {
        addAll();
        return;
    }
    int c0 = 0, r0 = 0, c1 = -1, r1 = -1;
    if (!span(rect, c0, r0, c1, r1)) return;
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            auto& t = tiles_[static_cast<std::size_t>(r) * columns_ + c];
            if (!t) {
                t = 1;
                ++marked_;
            }
        }
    }
}

void TileMask::addAll() {
    std::fill(tiles_.begin(), tiles_.end(), 1);
    marked_ = tiles_.size();
}

std::vector<Rect> TileMask::rects() const {
    std::vector<Rect> result;
    if (marked_ == 0) return result;
    // One band per tile row, its runs from left to right: rows of rectangles in the banded
    // order a toolkit region is built from.
    for (int r = 0; r < rows_; ++r) {
        const unsigned char* row = tiles_.data() + static_cast<std::size_t>(r) * columns_;
        const unsigned char* end = row + columns_;
        for (const unsigned char* at = std::find(row, end, 1); at != end; at = std::find(at, end, 1)) {
            const unsigned char* stop = std::find(at, end, 0);
            const int c = static_cast<int>(at - row);
            const int e = static_cast<int>(stop - row);
            const double x0 = c * tileSize_;
            const double y0 = r * tileSize_;
            const double x1 = std::min(e * tileSize_, width_);
            const double y1 = std::min((r + 1) * tileSize_, height_);
            result.push_back({x0, y0, x1 - x0, y1 - y0});
            at = stop;
        }
    }
    return result;
}

std::vector<Rect> TileMask::mergedRects() const {
    std::vector<Rect> result;
    if (marked_ == 0) return result;
    // Runs still growing downward: first and end column, first row. Both lists stay sorted by
    // column, so each row's runs meet the open ones in one pass.
    struct Open {
        int c0, c1, r0;
    };
    std::vector<Open> open, next;
    const auto close = [&](const Open& o, int r1) {
        const double x0 = o.c0 * tileSize_;
        const double y0 = o.r0 * tileSize_;
        const double x1 = std::min(o.c1 * tileSize_, width_);
        const double y1 = std::min(r1 * tileSize_, height_);
        result.push_back({x0, y0, x1 - x0, y1 - y0});
    };
    for (int r = 0; r <= rows_; ++r) {
        next.clear();
        std::size_t k = 0;
        if (r < rows_) {
            const unsigned char* row = tiles_.data() + static_cast<std::size_t>(r) * columns_;
            const unsigned char* end = row + columns_;
            for (const unsigned char* at = std::find(row, end, 1); at != end; at = std::find(at, end, 1)) {
                const unsigned char* stop = std::find(at, end, 0);
                const int c0 = static_cast<int>(at - row), c1 = static_cast<int>(stop - row);
                while (k < open.size() && open[k].c0 < c0) close(open[k++], r);
                if (k < open.size() && open[k].c0 == c0 && open[k].c1 == c1) {
                    next.push_back(open[k++]);
                } else {
                    next.push_back({c0, c1, r});
                }
                at = stop;
            }
        }
        while (k < open.size()) close(open[k++], r);
        std::swap(open, next);
    }
    return result;
}

}  // namespace quill
