#include "platform/gfx/HeightFieldRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/gfx/PixelBlend.h"

namespace quill::PixelRaster {

namespace {

// Vertical strips sampled across a pixel: within one pixel a bed's surface is close to straight,
// so four strips, each covered exactly from top to bottom, come within about a percent of the area.
constexpr std::size_t stripsPerPixel = 4;

// A strip's share of its pixel's width inside the field and the clip, and the y it covers there.
struct Strip {
    double weight = 0, top = 0, bottom = 0;
};

// What the strips of one pixel column cover together: their width, the y all of them cover and
// the y any of them does, so most pixels need no strip of their own.
struct Column {
    double weight = 0;
    double fullTop = -std::numeric_limits<double>::infinity();
    double fullBottom = std::numeric_limits<double>::infinity();
    double anyTop = std::numeric_limits<double>::infinity();
    double anyBottom = -std::numeric_limits<double>::infinity();
};

// The length of [a0, a1] inside [b0, b1]; 0 when they do not meet.
double overlap(double a0, double a1, double b0, double b1) {
    return std::max(std::min(a1, b1) - std::max(a0, b0), 0.0);
}

// A quadratic curve from a to b bending toward c, x growing along it, as polynomials in t:
// x(t) = x0 + t (bx + t ax), y(t) = y0 + t (by + t ay).
class Segment {
public:
    Segment(Point a, Point c, Point b)
        : x1(b.x),
          x0_(a.x),
          ax_(a.x - 2 * c.x + b.x),
          bx_(2 * (c.x - a.x)),
          y0_(a.y),
          ay_(a.y - 2 * c.y + b.y),
          by_(2 * (c.y - a.y)),
          // Evenly spaced points make x all but linear in t: a division then finds t.
          straight_(std::abs(ax_) <= 1e-9 * bx_),
          inverseBx_(bx_ > 0 ? 1 / bx_ : 0) {}

    // y at x (within the segment's x range). Of the roots of x(t) = x, the one where x grows; the
    // form used stays exact as the curve nears a line in x.
    double y(double x) const {
        const double c = x0_ - x;
        double t;
        if (straight_) {
            t = -c * inverseBx_;
        } else {
            const double root = bx_ + std::sqrt(std::max(bx_ * bx_ - 4 * ax_ * c, 0.0));
            t = root > 0 ? -2 * c / root : 0.0;
        }
        t = std::clamp(t, 0.0, 1.0);
        return y0_ + t * (by_ + t * ay_);
    }

    double x1;

private:
    double x0_, ax_, bx_, y0_, ay_, by_;
    bool straight_;
    double inverseBx_;
};

// The outline's curve piece by piece: segment i < n ends at the midpoint after point i with that
// point as control (from the first point for i = 0); segment n is the line to the last point.
Segment segmentOf(std::span<const Point> p, std::size_t i) {
    const std::size_t n = p.size() - 1;
    const auto mid = [](Point a, Point b) { return Point{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    if (i >= n) {
        const Point a = mid(p[n - 1], p[n]);
        return {a, mid(a, p[n]), p[n]};
    }
    return {i == 0 ? p[0] : mid(p[i - 1], p[i]), p[i], mid(p[i], p[i + 1])};
}

// The gradient's colour at user-space y, padded with the end colours.
Rgba colorAt(const VerticalGradient& g, double y) {
    double t = (y - g.startY) / (g.endY - g.startY);
    if (std::isnan(t)) t = 0;
    const auto stops = g.stops;
    if (t <= stops.front().location) return stops.front().color;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (t < stops[i].location) {
            const GradientStop& s0 = stops[i - 1];
            const GradientStop& s1 = stops[i];
            const double f = (t - s0.location) / (s1.location - s0.location);
            const auto mix = [f](double a, double b) { return a + (b - a) * f; };
            return {mix(s0.color.red, s1.color.red), mix(s0.color.green, s1.color.green),
                    mix(s0.color.blue, s1.color.blue), mix(s0.color.alpha, s1.color.alpha)};
        }
    }
    return stops.back().color;
}

// A box in device coordinates.
struct Box {
    double x0, y0, x1, y1;
};

}  // namespace

void fillHeightField(const PixelSurface& s, const HeightField& field, const ClipArea& clip,
                     const VerticalGradient& gradient) {
    const auto points = field.outline;
    if (s.bits == nullptr || points.size() < 2 || gradient.stops.empty()) return;
    for (const double v : {s.dx, s.dy, field.baseline, gradient.startY, gradient.endY}) {
        if (!std::isfinite(v)) return;
    }
    if (!(gradient.endY != gradient.startY) || !clip.rect.isFinite()) return;
    if (clip.extra && !clip.extra->isFinite()) return;
    double top = field.baseline, bottom = field.baseline;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!points[i].isFinite() || (i > 0 && points[i].x < points[i - 1].x)) return;
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }

    // Device coordinates from here on. The curve stays within its control points, so the field
    // lies inside [first x, last x] x [top, bottom].
    const double ox = s.dx, oy = s.dy;
    const double base = field.baseline + oy;
    const auto deviceBox = [&](const Rect& r) {
        return Box{r.minX() + ox, r.minY() + oy, r.maxX() + ox, r.maxY() + oy};
    };
    const Box area = deviceBox(clip.rect);
    constexpr double far = std::numeric_limits<double>::infinity();
    const Box extra = clip.extra ? deviceBox(*clip.extra) : Box{-far, -far, far, far};
    const Box drawn{std::max({points.front().x + ox, area.x0, extra.x0}), std::max({top + oy, area.y0, extra.y0}),
                    std::min({points.back().x + ox, area.x1, extra.x1}), std::min({bottom + oy, area.y1, extra.y1})};
    if (!(drawn.x0 < drawn.x1) || !(drawn.y0 < drawn.y1)) return;
    const int x0 = static_cast<int>(clampToInteger(std::floor(drawn.x0), s.x0, s.x1));
    const int x1 = static_cast<int>(clampToInteger(std::ceil(drawn.x1), s.x0, s.x1));
    const int y0 = static_cast<int>(clampToInteger(std::floor(drawn.y0), s.y0, s.y1));
    const int y1 = static_cast<int>(clampToInteger(std::ceil(drawn.y1), s.y0, s.y1));
    if (x0 >= x1 || y0 >= y1) return;

    // Kept between calls: beds are filled every frame.
    static std::vector<Box> holes;
    static std::vector<Strip> strips;
    static std::vector<Column> covers;
    holes.clear();
    for (const Rect& hole : clip.holes) {
        if (!hole.isFinite()) continue;
        const Box b = deviceBox(hole);
        if (b.x0 < x1 && b.x1 > x0 && b.y0 < y1 && b.y1 > y0) holes.push_back(b);
    }

    // Each strip covers one run of y, between the curve at the middle of the strip's part inside
    // the field and the clip, and the baseline, cut to the clip's rectangles. Cutting the strips
    // themselves, rather than multiplying coverages, keeps a clip edge that lies on the field's
    // edge (its ends, the surface's top, the baseline) from thinning that pixel.
    const auto columns = static_cast<std::size_t>(x1 - x0);
    strips.resize(columns * stripsPerPixel);
    covers.resize(columns);
    Strip* const stripData = strips.data();
    Column* const columnData = covers.data();
    // With a tile mask, only the columns of tiles marked somewhere in the rows drawn are worked out.
    const int maskTile = std::max(s.maskTile, 1);
    static std::vector<unsigned char> markedColumns;
    if (s.mask) {
        const int first = x0 / maskTile, last = (x1 - 1) / maskTile;
        markedColumns.assign(static_cast<std::size_t>(last - first + 1), 0);
        bool any = false;
        for (int row = y0 / maskTile; row <= (y1 - 1) / maskTile; ++row) {
            const unsigned char* marks = s.mask + static_cast<std::ptrdiff_t>(row) * s.maskColumns;
            for (int c = first; c <= last; ++c) {
                if (marks[c]) markedColumns[static_cast<std::size_t>(c - first)] = 1, any = true;
            }
        }
        if (!any) return;
    }
    std::size_t index = 0;
    Segment segment = segmentOf(points, index);
    for (std::size_t j = 0; j < columns; ++j) {
        Column column;
        if (s.mask && !markedColumns[static_cast<std::size_t>((x0 + static_cast<int>(j)) / maskTile - x0 / maskTile)]) {
            columnData[j] = column;
            continue;
        }
        for (std::size_t k = 0; k < stripsPerPixel; ++k) {
            const double left = x0 + static_cast<double>(j) + static_cast<double>(k) / stripsPerPixel;
            const double from = std::max(left, drawn.x0), to = std::min(left + 1.0 / stripsPerPixel, drawn.x1);
            Strip& here = stripData[j * stripsPerPixel + k];
            here = {std::max(to - from, 0.0), 0, 0};
            if (here.weight == 0) continue;
            const double x = (from + to) / 2 - ox;
            while (segment.x1 < x && index + 1 < points.size()) segment = segmentOf(points, ++index);
            const double y = segment.y(x) + oy;
            here.top = std::max(std::min(y, base), drawn.y0);
            here.bottom = std::min(std::max(y, base), drawn.y1);
            column.weight += here.weight;
            column.fullTop = std::max(column.fullTop, here.top);
            column.fullBottom = std::min(column.fullBottom, here.bottom);
            column.anyTop = std::min(column.anyTop, here.top);
            column.anyBottom = std::max(column.anyBottom, here.bottom);
        }
        columnData[j] = column;
    }

    const std::span<const Box> holeList = holes;
    for (int y = y0; y < y1; ++y) {
        const double rowTop = y, rowBottom = y + 1.0;
        // The colour at the pixels' centre, as the painter samples a gradient.
        Paint paint;
        if (!preparePaint(s, colorAt(gradient, y + 0.5 - oy), paint)) continue;
        // The whole colour, as blending it over a transparent pixel gives it: most of a bed lies
        // on nothing else.
        std::uint32_t solid = 0;
        blend(solid, paint, 1);
        std::uint32_t* row = s.bits + y * s.stride;
        const unsigned char* marks =
            s.mask ? s.mask + static_cast<std::ptrdiff_t>(y / maskTile) * s.maskColumns : nullptr;
        // Run by run of marked tiles.
        for (int from = x0, to = x1; from < x1; from = to) {
            if (marks) {
                if (!marks[from / maskTile]) {
                    to = (from / maskTile + 1) * maskTile;
                    continue;
                }
                to = (from / maskTile + 1) * maskTile;
                while (to < x1 && marks[to / maskTile]) to += maskTile;
                to = std::min(to, x1);
            }
            for (int x = from; x < to; ++x) {
                const auto j = static_cast<std::size_t>(x - x0);
                const Column& column = columnData[j];
                if (!(column.anyTop < rowBottom && column.anyBottom > rowTop)) continue;
                double coverage = column.weight;
                if (!(column.fullTop <= rowTop && column.fullBottom >= rowBottom)) {
                    const Strip* run = &stripData[j * stripsPerPixel];
                    coverage = 0;
                    for (std::size_t k = 0; k < stripsPerPixel; ++k) {
                        coverage += run[k].weight * overlap(run[k].top, run[k].bottom, rowTop, rowBottom);
                    }
                }
                // A hole takes the part of the pixel it covers, as an antialiased clip would.
                for (const Box& h : holeList) {
                    coverage *= 1 - overlap(x, x + 1.0, h.x0, h.x1) * overlap(rowTop, rowBottom, h.y0, h.y1);
                }
                if (coverage >= 1 && row[x] == 0) {
                    row[x] = solid;
                } else if (coverage > 0) {
                    blend(row[x], paint, std::min(coverage, 1.0));
                }
            }
        }
    }
}

}  // namespace quill::PixelRaster
