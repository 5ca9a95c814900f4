/*
 * Draws shapes, gradients, images and text through a QPainter, while keeping colours and line
 * style in state_ instead of in the painter. The colour and line setters record a value and mark
 * the painter's pen and brush stale through painterPaint_; prepare() loads them just before a
 * plain shape is drawn. Path calls gather geometry in path_, and filling, stroking or clipping
 * uses it up. Transform and opacity live in the painter, so saveState() copies them next to
 * state_. pixelClip_ runs alongside the painter's clip and decides whether pixelSurface() may hand
 * out the image's pixels directly.
 */
#include "platform/gfx/GraphicsContext.h"

#include <QImage>
#include <QPaintDevice>
#include <QPen>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace quill {

namespace {

constexpr double pi = std::numbers::pi;

QPointF toQt(Point p) { return {p.x, p.y}; }

QRectF toQt(const Rect& r) {
    const Rect s = r.standardized();
    return {s.origin.x, s.origin.y, s.size.width, s.size.height};
}

bool finite(double v) { return std::isfinite(v); }
bool finite(Point p) { return p.isFinite(); }

double distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// No point of a rectangle lies farther from `from` than one of its corners, so a circle of this
// radius around `from` covers all of r.
double farthestCorner(const QRectF& r, QPointF from) {
    return std::max({distance(r.topLeft(), from), distance(r.topRight(), from), distance(r.bottomLeft(), from),
                     distance(r.bottomRight(), from)});
}

// Appends an arc of a circle; angles in radians from +x toward +y, sweep may be negative.
void appendArc(QPainterPath& path, QPointF center, double radius, double start, double sweep) {
    // arcTo() wants the bounding box of the whole circle, and it joins the current point to the
    // arc's start with a line; callers either move to the start first or want that line. A start
    // and sweep of pi/2 each become -90 degrees.
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    // The toolkit measures angles in degrees the other way round.
    path.arcTo(box, -start * 180 / pi, -sweep * 180 / pi);
}

// Points at k/N of a turn, worked out on the first call for each N and kept in a static, so the
// returned span stays valid. The first point is not repeated at the end.
template <std::size_t N>
std::span<const QPointF> unitCircle() {
    static const std::array<QPointF, N> points = [] {
        std::array<QPointF, N> p;
        for (std::size_t k = 0; k < N; ++k) {
            const double a = 2 * pi * static_cast<double>(k) / N;
            p[k] = QPointF(std::cos(a), std::sin(a));
        }
        return p;
    }();
    return points;
}

// The convex hull of two discs, which is also the union of every disc a radial gradient passes between them.
QPainterPath discHull(QPointF ca, double ra, QPointF cb, double rb) {
    QPainterPath hull;
    const double gap = distance(ca, cb);
    // One disc holds the other when the gap plus the smaller radius is no more than the larger:
    // radii 10 and 3 with a gap of 5 give 8 <= 10, so the hull is the bigger disc alone.
    // Coinciding centres always end here, which keeps the division by gap below from dividing by
    // zero.
    if (gap + rb <= ra || gap + ra <= rb) {
        const bool aIsBigger = ra >= rb;
        const QPointF c = aIsBigger ? ca : cb;
        const double r = aIsBigger ? ra : rb;
        hull.addEllipse(c, r, r);
        return hull;
    }
    const double phi = std::atan2(cb.y() - ca.y(), cb.x() - ca.x());
    // The outer tangents touch both circles at phi plus and minus alpha, where cos(alpha) = (ra -
    // rb) / gap. Radii 10 and 5 with a gap of 10 give 0.5, so 60 degrees; equal radii give 90. The
    // clamp stops rounding from passing acos() a value outside its domain.
    const double alpha = std::acos(std::clamp((ra - rb) / gap, -1.0, 1.0));
    hull.moveTo(ca + ra * QPointF(std::cos(phi + alpha), std::sin(phi + alpha)));
    // Goes round the side of disc a that faces away from b, ending at phi - alpha (240 degrees
    // when alpha is 60). The next arc starts at that same angle on disc b, so the line joining
    // them is one tangent, and closing the subpath draws the other.
    appendArc(hull, ca, ra, phi + alpha, 2 * pi - 2 * alpha);
    appendArc(hull, cb, rb, phi - alpha, 2 * alpha);
    hull.closeSubpath();
    return hull;
}

Qt::PenCapStyle toQt(LineCap cap) {
    switch (cap) {
        case LineCap::butt:
            return Qt::FlatCap;
        case LineCap::round:
            return Qt::RoundCap;
        case LineCap::square:
            return Qt::SquareCap;
    }
    // Reached only by a value outside the enumerators.
    return Qt::FlatCap;
}

Qt::PenJoinStyle toQt(LineJoin join) {
    switch (join) {
        // The SVG miter falls back to a bevel past the limit instead of cutting the point off.
        case LineJoin::miter:
            return Qt::SvgMiterJoin;
        case LineJoin::round:
            return Qt::RoundJoin;
        case LineJoin::bevel:
            return Qt::BevelJoin;
    }
    return Qt::SvgMiterJoin;
}

// One radius for every corner, never more than half of either side.
double cornerRadius(const QRectF& r, double radius) {
    // A radius of 30 on a 100 by 40 rectangle becomes 20, and a negative one becomes 0, which
    // callers take to mean square corners.
    if (!std::isfinite(radius)) return 0;
    return std::max(std::min({radius, r.width() / 2, r.height() / 2}), 0.0);
}

Qt::FillRule toQt(FillRule rule) { return rule == FillRule::winding ? Qt::WindingFill : Qt::OddEvenFill; }

// Run this before building a QBrush from the gradient: the brush takes a copy, so later changes to
// g would not reach it.
template <class G>
void prepareGradient(G& g, const Gradient& gradient) {
    g.setStops(gradient.toolkitStops());
    // Padding carries the first and last colours on past the ends, which the extended gradients
    // rely on.
    g.setSpread(QGradient::PadSpread);
    // Each component, alpha included, is interpolated on its own, not premultiplied.
    g.setInterpolationMode(QGradient::ComponentInterpolation);
}

}  // namespace

// This save() pairs with the restore() in the destructor, so the caller's painter must stay active
// and outlive this object. The caller's transform, opacity and clip remain in force.
GraphicsContext::GraphicsContext(QPainter& painter) : painter_(&painter) {
    painter_->save();
    setUp();
}

// ownPainter_ is declared ahead of painter_ and so is built first; swapping the two members would
// take the address of a painter that does not exist yet. The device must outlive this object.
GraphicsContext::GraphicsContext(QPaintDevice& device) : ownPainter_(std::in_place, &device), painter_(&*ownPainter_) {
    setUp();
}

// Open levels are unwound first, so that each save() made by willNarrowClip() is matched before
// the painter is ended or the constructor's own save() is undone.
GraphicsContext::~GraphicsContext() {
    while (!saved_.empty()) restoreState();
    if (ownPainter_) {
        if (ownPainter_->isActive()) ownPainter_->end();
    } else {
        painter_->restore();
    }
}

void GraphicsContext::setUp() {
    painter_->setRenderHint(QPainter::Antialiasing, true);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    saved_.reserve(16);
    const QPaintDevice* device = painter_->device();
    // The device type test is what makes the cast below valid. A clip already on the painter may
    // have any shape, so pixelClip_ then stays unset and pixels are not handed out.
    if (device != nullptr && device->devType() == QInternal::Image && !painter_->hasClipping()) {
        const auto* image = static_cast<const QImage*>(device);
        // pixelSurface() does not repeat these tests: it takes a set pixelClip_ as proof that the
        // device is an image of this format and ratio.
        if (image->format() == QImage::Format_ARGB32_Premultiplied && image->devicePixelRatio() == 1) {
            pixelClip_ = image->rect();
        }
    }
}

// MARK: state

void GraphicsContext::saveState() {
    // The painter's own save() is left to willNarrowClip(), so a level that never clips does
    // without it. path_ is not part of a level: a path begun inside one carries on after it.
    saved_.push_back({state_, painter_->transform(), painter_->opacity(), pixelClip_, false});
}

void GraphicsContext::restoreState() {
    if (saved_.empty()) return;
    const Saved level = saved_.back();
    saved_.pop_back();
    // The painter goes first, because its restore() also brings back the transform and opacity
    // from the moment of the clip, not of saveState(). With alpha 1 at the save, then 0.5, then a
    // clip, restore() gives 0.5 and the setOpacity() below puts back 1.
    if (level.painterSaved) painter_->restore();
    painter_->setTransform(level.transform);
    painter_->setOpacity(level.alpha);
    pixelClip_ = level.pixelClip;
    state_ = level.state;
    // state_ has just been replaced, so the pen and brush in the painter may no longer match it.
    painterPaint_ = PainterPaint::unknown;
}

// Call this before the clip changes, since restore() can only bring back what save() saw. One save
// per level is enough, as it undoes every later narrowing in that level. With no level open
// nothing is saved, and the clip lasts as long as this object.
void GraphicsContext::willNarrowClip() {
    if (!saved_.empty() && !saved_.back().painterSaved) {
        painter_->save();
        saved_.back().painterSaved = true;
    }
}

void GraphicsContext::setFillColor(const Rgba& color) {
    state_.fill = toQColor(color);
    painterPaint_ = PainterPaint::unknown;
}

void GraphicsContext::setStrokeColor(const Rgba& color) {
    state_.stroke = toQColor(color);
    painterPaint_ = PainterPaint::unknown;
}

void GraphicsContext::setLineWidth(double width) {
    // Negative, infinite and NaN widths become 0. Qt treats a pen of width 0 as cosmetic: one
    // pixel wide whatever the transform.
    state_.lineWidth = width >= 0 && finite(width) ? width : 0;
    painterPaint_ = PainterPaint::unknown;
}

void GraphicsContext::setLineCap(LineCap cap) {
    state_.cap = cap;
    painterPaint_ = PainterPaint::unknown;
}

void GraphicsContext::setLineJoin(LineJoin join) {
    state_.join = join;
    painterPaint_ = PainterPaint::unknown;
}

void GraphicsContext::setMiterLimit(double limit) {
    // A limit that is not finite leaves the old one in place. Values under 1 are raised to 1, the
    // smallest ratio of miter length to line width a join can have.
    if (!finite(limit)) return;
    state_.miterLimit = std::max(limit, 1.0);
    painterPaint_ = PainterPaint::unknown;
}

void GraphicsContext::setAlpha(double alpha) {
    // NaN is tested apart because clamp() would pass it through. Opacity is separate from pen and
    // brush, so painterPaint_ stays as it is.
    painter_->setOpacity(std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0));
}

double GraphicsContext::alpha() const { return painter_->opacity(); }

QPen GraphicsContext::makePen() const {
    QPen pen(QBrush(state_.stroke), state_.lineWidth, Qt::SolidLine, toQt(state_.cap), toQt(state_.join));
    pen.setMiterLimit(state_.miterLimit);
    return pen;
}

void GraphicsContext::prepare(PainterPaint paint) {
    // A run of fills in one colour sets pen and brush once. This holds only while any code that
    // changes state_ or the painter's pen or brush also resets painterPaint_ to unknown; otherwise
    // the old colour would go on being used.
    if (painterPaint_ == paint) return;
    switch (paint) {
        case PainterPaint::fill:
            // Qt's shape calls fill with the brush and outline with the pen in one go, so each
            // mode switches off the half it does not want.
            painter_->setPen(Qt::NoPen);
            painter_->setBrush(state_.fill);
            break;
        case PainterPaint::stroke:
            painter_->setPen(makePen());
            painter_->setBrush(Qt::NoBrush);
            break;
        case PainterPaint::fillAndStroke:
            painter_->setPen(makePen());
            painter_->setBrush(state_.fill);
            break;
        case PainterPaint::unknown:
            break;
    }
    painterPaint_ = paint;
}

// MARK: transforms

void GraphicsContext::translate(double dx, double dy) {
    // A bad argument drops the whole call, since a NaN in the transform would spoil all that is
    // drawn until it is restored.
    if (finite(dx) && finite(dy)) painter_->translate(dx, dy);
}

void GraphicsContext::scale(double sx, double sy) {
    // Zero is let through and makes the transform singular; paintableBounds() then finds no
    // inverse, and the gradients that fill the clip paint nothing.
    if (finite(sx) && finite(sy)) painter_->scale(sx, sy);
}

void GraphicsContext::rotate(double radians) {
    // Reduced first, so a huge angle cannot overflow on the way to degrees.
    if (finite(radians)) painter_->rotate(std::remainder(radians, 2 * pi) * 180 / pi);
}

void GraphicsContext::concat(const AffineTransform& t) {
    for (double v : {t.a, t.b, t.c, t.d, t.tx, t.ty}) {
        if (!finite(v)) return;
    }
    // The last argument combines instead of replacing: points pass through t first and then
    // through the transform already set, the same order as translate(), scale() and rotate().
    painter_->setTransform(QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty), true);
}

AffineTransform GraphicsContext::transform() const {
    const QTransform& t = painter_->transform();
    return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
}

AffineTransform GraphicsContext::deviceTransform() const {
    const QTransform& t = painter_->deviceTransform();
    return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
}

// MARK: path

void GraphicsContext::beginPath() { path_.clear(); }

void GraphicsContext::moveTo(Point p) {
    if (finite(p)) path_.moveTo(toQt(p));
}

void GraphicsContext::lineTo(Point p) {
    // A bad point loses only this segment, and the next one starts from the last point accepted.
    // Without a moveTo() first, Qt starts the line at the origin.
    if (finite(p)) path_.lineTo(toQt(p));
}

void GraphicsContext::quadCurveTo(Point control, Point end) {
    if (finite(control) && finite(end)) path_.quadTo(toQt(control), toQt(end));
}

void GraphicsContext::cubicCurveTo(Point control1, Point control2, Point end) {
    if (finite(control1) && finite(control2) && finite(end)) path_.cubicTo(toQt(control1), toQt(control2), toQt(end));
}

void GraphicsContext::closePath() { path_.closeSubpath(); }

void GraphicsContext::addRect(const Rect& rect) {
    if (rect.isFinite()) path_.addRect(toQt(rect));
}

void GraphicsContext::addEllipse(const Rect& rect) {
    if (rect.isFinite()) path_.addEllipse(toQt(rect));
}

void GraphicsContext::addRoundedRect(const Rect& rect, double radius) {
    if (!rect.isFinite()) return;
    const QRectF r = toQt(rect);
    const double clamped = cornerRadius(r, radius);
    if (clamped > 0) {
        path_.addRoundedRect(r, clamped, clamped);
    } else {
        path_.addRect(r);
    }
}

void GraphicsContext::addPolygon(std::span<const Point> points) {
    // One bad point drops the whole polygon, because leaving out a single vertex would give a
    // different shape.
    if (points.empty() || !std::all_of(points.begin(), points.end(), [](Point p) { return p.isFinite(); })) return;
    path_.moveTo(toQt(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i) path_.lineTo(toQt(points[i]));
    path_.closeSubpath();
}

void GraphicsContext::addPolyline(std::span<const Point> points) {
    if (points.empty() || !std::all_of(points.begin(), points.end(), [](Point p) { return p.isFinite(); })) return;
    path_.moveTo(toQt(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i) path_.lineTo(toQt(points[i]));
}

void GraphicsContext::addArc(Point center, double radius, double startAngle, double endAngle, ArcDirection direction) {
    if (!finite(center) || !finite(radius) || radius < 0 || !finite(startAngle) || !finite(endAngle)) return;
    // The sweep is measured along the asked direction, so a negative value means the end lies
    // behind the start and whole turns bring it into the range above 0 up to 2 pi. Decreasing from
    // 0 to pi/2 gives -pi/2, then 3 pi/2, and the sign is turned back below. Anything over a turn
    // is cut to one full circle, and equal angles give no sweep.
    double sweep = direction == ArcDirection::increasing ? endAngle - startAngle : startAngle - endAngle;
    if (sweep < 0) sweep = std::fmod(sweep, 2 * pi) + 2 * pi;
    sweep = std::min(sweep, 2 * pi);
    if (direction == ArcDirection::decreasing) sweep = -sweep;
    const QPointF c = toQt(center);
    const QPointF start = c + radius * QPointF(std::cos(startAngle), std::sin(startAngle));
    if (path_.elementCount() == 0) path_.moveTo(start);
    appendArc(path_, c, radius, startAngle, sweep);
}

bool GraphicsContext::isPathEmpty() const { return path_.elementCount() == 0; }

void GraphicsContext::fillPath(FillRule rule) {
    path_.setFillRule(toQt(rule));
    prepare(PainterPaint::fill);
    painter_->drawPath(path_);
    path_.clear();
}

void GraphicsContext::strokePath() {
    prepare(PainterPaint::stroke);
    painter_->drawPath(path_);
    path_.clear();
}

void GraphicsContext::fillAndStrokePath(FillRule rule) {
    path_.setFillRule(toQt(rule));
    // A single drawPath() fills first and strokes after, so the line lies over the fill.
    prepare(PainterPaint::fillAndStroke);
    painter_->drawPath(path_);
    path_.clear();
}

void GraphicsContext::clipToPath(FillRule rule) {
    willNarrowClip();
    path_.setFillRule(toQt(rule));
    painter_->setClipPath(path_, Qt::IntersectClip);
    path_.clear();
    // A path may have any outline, so direct pixel access is off until restoreState() brings back
    // an earlier pixelClip_.
    pixelClip_.reset();
}

// MARK: shapes

void GraphicsContext::fillRect(const Rect& rect) {
    if (!rect.isFinite()) return;
    prepare(PainterPaint::fill);
    painter_->drawRect(toQt(rect));
}

void GraphicsContext::fillEllipse(const Rect& rect) {
    if (!rect.isFinite()) return;
    prepare(PainterPaint::fill);
    const QRectF r = toQt(rect);
    // Small ellipses (flakes, speckles) are drawn as fine polygons: the toolkit's curve rasterizing
    // costs more than the shape, and the chords stay within 0.1 pixel of the true outline.
    const QTransform& t = painter_->deviceTransform();
    // The two sums are the squared device lengths of a user unit along x and along y; the longer
    // one counts, so scale(2, 3) gives 3.
    const double scale =
        std::sqrt(std::max(t.m11() * t.m11() + t.m12() * t.m12(), t.m21() * t.m21() + t.m22() * t.m22()));
    const double deviceRadius = std::max(r.width(), r.height()) / 2 * scale;
    if (deviceRadius > 12) {
        painter_->drawEllipse(r);
        return;
    }
    // The middle of a chord lies radius * (1 - cos(pi / N)) inside the circle: 2.5 * 0.034 = 0.085
    // pixel for 12 points, 5 * 0.019 = 0.096 for 16 and about 0.10 at radius 12 for 24. Raising a
    // threshold without adding points widens that gap.
    const auto& unit = deviceRadius <= 2.5 ? unitCircle<12>() : deviceRadius <= 5 ? unitCircle<16>() : unitCircle<24>();
    // Sized for the largest circle chosen above; a finer one needs a larger array.
    std::array<QPointF, 24> points;
    const QPointF c = r.center();
    const double rx = r.width() / 2;
    const double ry = r.height() / 2;
    for (std::size_t k = 0; k < unit.size(); ++k) points[k] = c + QPointF(rx * unit[k].x(), ry * unit[k].y());
    painter_->drawConvexPolygon(points.data(), static_cast<int>(unit.size()));
}

void GraphicsContext::fillRoundedRect(const Rect& rect, double radius) {
    if (!rect.isFinite()) return;
    const QRectF r = toQt(rect);
    const double clamped = cornerRadius(r, radius);
    prepare(PainterPaint::fill);
    if (clamped > 0) {
        painter_->drawRoundedRect(r, clamped, clamped);
    } else {
        painter_->drawRect(r);
    }
}

void GraphicsContext::strokeLine(Point from, Point to) {
    if (!finite(from) || !finite(to)) return;
    prepare(PainterPaint::stroke);
    painter_->drawLine(QLineF(toQt(from), toQt(to)));
}

void GraphicsContext::clipToRect(const Rect& rect) {
    willNarrowClip();
    // A rectangle that is not finite clips everything away rather than nothing.
    painter_->setClipRect(rect.isFinite() ? toQt(rect) : QRectF(), Qt::IntersectClip);
    // Once unknown, the pixel clip stays unknown for the rest of the level, even if this rectangle
    // falls on whole pixels.
    if (!pixelClip_) return;
    const auto pixels = devicePixels(rect);
    if (pixels) {
        *pixelClip_ &= *pixels;
    } else if (!rect.isFinite()) {
        // Set but empty, to match the painter's empty clip: pixelSurface() then returns a surface
        // of no width or height instead of none.
        pixelClip_ = QRect();
    } else {
        pixelClip_.reset();
    }
}

std::optional<QRect> GraphicsContext::devicePixels(const Rect& rect) const {
    const QTransform& t = painter_->deviceTransform();
    // Qt orders transform types by complexity, so anything above TxTranslate scales, rotates,
    // shears or projects.
    if (!rect.isFinite() || t.type() > QTransform::TxTranslate) return std::nullopt;
    const QRectF r = toQt(rect).translated(t.dx(), t.dy());
    // The tolerance absorbs rounding from the translation, and the upper bound keeps the
    // conversion to int in range.
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6 && std::abs(v) < 1e8; };
    if (!whole(r.left()) || !whole(r.top()) || !whole(r.right()) || !whole(r.bottom())) return std::nullopt;
    const auto i = [](double v) { return static_cast<int>(std::lround(v)); };
    // This QRect constructor takes the last pixel inside, not the edge: left 10 and right 30 give
    // pixels 10 to 29, a width of 20.
    return QRect(QPoint(i(r.left()), i(r.top())), QPoint(i(r.right()) - 1, i(r.bottom()) - 1));
}

std::optional<PixelSurface> GraphicsContext::pixelSurface() const {
    if (!pixelClip_) return std::nullopt;
    const QTransform& t = painter_->deviceTransform();
    // Checked on each call, because the transform can change after the clip was set.
    if (t.type() > QTransform::TxTranslate) return std::nullopt;
    auto* image = static_cast<QImage*>(painter_->device());
    PixelSurface surface;
    surface.bits = reinterpret_cast<std::uint32_t*>(image->bits());
    // The stride counts pixels, not bytes: 400 bytes per line give 100.
    surface.stride = image->bytesPerLine() / static_cast<qsizetype>(sizeof(std::uint32_t));
    surface.x0 = pixelClip_->left();
    surface.y0 = pixelClip_->top();
    // x1 and y1 are one past the last pixel, so pixels 10 to 29 give x1 = 30. The max() keeps x1
    // from falling before x0.
    surface.x1 = pixelClip_->left() + std::max(pixelClip_->width(), 0);
    surface.y1 = pixelClip_->top() + std::max(pixelClip_->height(), 0);
    surface.dx = t.dx();
    surface.dy = t.dy();
    surface.alpha = painter_->opacity();
    return surface;
}

// MARK: gradients

std::optional<QRectF> GraphicsContext::paintableBounds() const {
    const QPaintDevice* device = painter_->device();
    if (device == nullptr) return std::nullopt;
    bool invertible = false;
    // The surface is mapped back into user space. Under a rotation mapRect() returns the box
    // around the turned surface, which covers more than is visible but never less.
    const QTransform inverse = painter_->transform().inverted(&invertible);
    if (!invertible) return std::nullopt;
    // Device size in pixels: never smaller than the logical size, so it always covers the surface.
    QRectF bounds = inverse.mapRect(QRectF(0, 0, device->width(), device->height()));
    // Without a clip clipBoundingRect() is empty, so intersecting unasked would leave nothing to
    // paint.
    if (painter_->hasClipping()) bounds = bounds.intersected(painter_->clipBoundingRect());
    if (bounds.isEmpty()) return std::nullopt;
    // The margin is one user unit, not one pixel; the painter's clip cuts off the excess.
    return bounds.adjusted(-1, -1, 1, 1);
}

void GraphicsContext::fillWithBrush(const QPainterPath& area, const QBrush& brush) {
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(brush);
    painter_->drawPath(area);
    // The painter now holds a gradient brush, which prepare() must not take for the fill colour in
    // state_.
    painterPaint_ = PainterPaint::unknown;
}

void GraphicsContext::drawLinearGradient(const Gradient& gradient, Point start, Point end,
                                         GradientExtension extension) {
    if (!finite(start) || !finite(end) || gradient.stops().empty()) return;
    const auto bounds = paintableBounds();
    if (!bounds) return;
    const QPointF s = toQt(start);
    const QPointF e = toQt(end);
    const double length = distance(s, e);
    // Coinciding ends give no direction, and u below would divide by zero.
    if (!(length > 0)) return;

    QLinearGradient linear(s, e);
    prepareGradient(linear, gradient);
    const QBrush brush(linear);
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(brush);
    painterPaint_ = PainterPaint::unknown;
    if (extension == GradientExtension::both) {
        painter_->drawRect(*bounds);
        return;
    }
    // The band between the lines through start and end, perpendicular to the gradient, or the
    // half plane past whichever end is extended.
    const QPointF u = (e - s) / length;
    const QPointF n(-u.y(), u.x());
    // Longer than the distance from s to any visible point, so inside the view only the start and
    // end lines can bound the band. With the farthest corner 50 away and a length of 10, reach is
    // 61; extended only after the end, the band runs from 0 to 61 along u and 61 to each side.
    const double reach = farthestCorner(*bounds, s) + length + 1;
    const double from = extension.beforeStart ? -reach : 0;
    const double to = extension.afterEnd ? reach : length;
    const std::array<QPointF, 4> band{s + u * from + n * reach, s + u * to + n * reach, s + u * to - n * reach,
                                      s + u * from - n * reach};
    painter_->drawPolygon(band.data(), static_cast<int>(band.size()));
}

void GraphicsContext::drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius,
                                         Point endCenter, double endRadius, GradientExtension extension) {
    if (!finite(startCenter) || !finite(endCenter) || !finite(startRadius) || !finite(endRadius) ||
        gradient.stops().empty())
        return;
    const auto bounds = paintableBounds();
    if (!bounds) return;
    const QPointF c0 = toQt(startCenter);
    const QPointF c1 = toQt(endCenter);
    const double r0 = std::max(startRadius, 0.0);
    const double r1 = std::max(endRadius, 0.0);
    if (c0 == c1 && r0 == r1) return;

    // The toolkit's two-circle gradient paints both extensions; what must stay unpainted is masked.
    QRadialGradient radial(c1, r1, c0, r0);
    // The end circle was passed first because Qt gives stop 0 to the focal circle, its second pair
    // of arguments, and stop 1 to the first pair.
    prepareGradient(radial, gradient);
    const QBrush brush(radial);

    QPainterPath area;
    const double gap = distance(c0, c1);
    if (extension == GradientExtension::both) {
        area.addRect(*bounds);
    } else if (gap + r0 <= r1 || gap + r1 <= r0) {
        // Nested circles: beyond the end is outside (growing) or inside (shrinking) the end circle.
        const bool growing = gap + r0 <= r1;
        const bool outerExtends = growing ? extension.afterEnd : extension.beforeStart;
        const bool innerExtends = growing ? extension.beforeStart : extension.afterEnd;
        const QPointF outerCenter = growing ? c1 : c0;
        const QPointF innerCenter = growing ? c0 : c1;
        const double outerRadius = growing ? r1 : r0;
        const double innerRadius = growing ? r0 : r1;
        // Under this rule the inner ellipse, added last, cuts a hole. Growing from radius 5 to 20
        // about one centre without extension leaves the ring between them; extended only after the
        // end, it leaves everything visible outside radius 5.
        area.setFillRule(Qt::OddEvenFill);
        if (outerExtends) {
            area.addRect(*bounds);
        } else {
            area.addEllipse(outerCenter, outerRadius, outerRadius);
        }
        if (!innerExtends && innerRadius > 0) area.addEllipse(innerCenter, innerRadius, innerRadius);
    } else {
        // A cone: every circle between the two allowed extremes, cut off once it is far out of sight.
        // The area is exact; inside it the toolkit may pick a later circle than the allowed range
        // holds, which only shows for an unextended cone (no drawing here uses one).
        const double dr = r1 - r0;
        double from = extension.beforeStart ? -HUGE_VAL : 0;
        double to = extension.afterEnd ? HUGE_VAL : 1;
        // The radius reaches zero at t = -r0 / dr, where the cone ends in a point: radii 10 and 30
        // stop it at -0.5, radii 30 and 10 at 1.5.
        if (dr > 0) from = std::max(from, -r0 / dr);
        if (dr < 0) to = std::min(to, r0 / -dr);
        const double far = farthestCorner(*bounds, c0) + r0 + 1;
        // The near edge of circle t is t * (gap - dr) - r0 from c0, so past this t no circle
        // reaches the view. With gap 50, dr 20, r0 10 and far 300, t is 11 and the near edge is
        // 320 away.
        if (std::isinf(to)) to = far / (gap - dr) + 1;
        if (std::isinf(from)) from = -(far / (gap + dr) + 1);
        if (!(from < to)) return;
        const auto at = [&](double t) { return c0 + (c1 - c0) * t; };
        area = discHull(at(from), r0 + from * dr, at(to), r0 + to * dr);
    }
    fillWithBrush(area, brush);
}

void GraphicsContext::fillPathWithLinearGradient(const Gradient& gradient, Point start, Point end, FillRule rule) {
    QPainterPath area;
    // Taken before the checks, so the path is used up even when nothing is painted and cannot leak
    // into the next fill.
    area.swap(path_);
    if (!finite(start) || !finite(end) || gradient.stops().empty()) return;
    const QPointF s = toQt(start);
    const QPointF e = toQt(end);
    if (!(distance(s, e) > 0)) return;
    QLinearGradient linear(s, e);
    prepareGradient(linear, gradient);
    area.setFillRule(toQt(rule));
    fillWithBrush(area, QBrush(linear));
}

void GraphicsContext::fillPathWithRadialGradient(const Gradient& gradient, Point startCenter, double startRadius,
                                                 Point endCenter, double endRadius, FillRule rule) {
    QPainterPath area;
    // Used up ahead of the checks, as in the linear version.
    area.swap(path_);
    if (!finite(startCenter) || !finite(endCenter) || !finite(startRadius) || !finite(endRadius) ||
        gradient.stops().empty())
        return;
    const QPointF c0 = toQt(startCenter);
    const QPointF c1 = toQt(endCenter);
    const double r0 = std::max(startRadius, 0.0);
    const double r1 = std::max(endRadius, 0.0);
    if (c0 == c1 && r0 == r1) return;
    // The toolkit's two-circle gradient paints both extensions by itself.
    QRadialGradient radial(c1, r1, c0, r0);
    prepareGradient(radial, gradient);
    area.setFillRule(toQt(rule));
    fillWithBrush(area, QBrush(radial));
}

// MARK: images and clearing

void GraphicsContext::drawImage(const QImage& image, const Rect& rect) {
    if (image.isNull()) return;
    drawImage(image, rect, Rect(0, 0, image.width(), image.height()));
}

void GraphicsContext::drawImage(const QImage& image, const Rect& rect, const Rect& sourcePixels) {
    if (image.isNull() || !rect.isFinite() || rect.isEmpty() || !sourcePixels.isFinite() || sourcePixels.isEmpty())
        return;
    // Pen and brush are not touched, so painterPaint_ stays valid.
    painter_->drawImage(toQt(rect), image, toQt(sourcePixels));
}

void GraphicsContext::drawImageAtPixel(const QImage& image, Point pixel) {
    if (image.isNull() || !pixel.isFinite()) return;
    // The save is needed because the world transform is replaced below; clip and opacity still
    // apply to the image.
    painter_->save();
    // What is left without a transform of ours is the surface's own: its pixel ratio and where it
    // puts this view (a child widget's offset).
    painter_->setWorldTransform(QTransform());
    const QTransform surface = painter_->deviceTransform();
    if (surface.m11() > 0 && surface.m22() > 0) {
        // Cancels the surface's pixel ratio: a ratio of 2 gives a scale of 0.5, so one unit is one
        // pixel. The offset that remains is then subtracted: with an offset of (10, 5), pixel (40,
        // 30) is drawn at (30, 25) and lands where asked.
        painter_->setWorldTransform(QTransform::fromScale(1 / surface.m11(), 1 / surface.m22()));
        const QTransform pixels = painter_->deviceTransform();
        painter_->drawImage(QPointF(pixel.x - pixels.dx(), pixel.y - pixels.dy()), image);
    }
    painter_->restore();
}

void GraphicsContext::drawTextLayout(const QTextLayout& layout, Point origin) {
    if (!origin.isFinite()) return;
    // Glyphs are painted with the pen; the next shape sets pen and brush again.
    painter_->setPen(state_.fill);
    painter_->setBrush(Qt::NoBrush);
    painterPaint_ = PainterPaint::unknown;
    layout.draw(painter_, QPointF(origin.x, origin.y));
}

void GraphicsContext::clearRect(const Rect& rect) {
    if (!rect.isFinite()) return;
    // The direct route needs both a known pixel clip and a rectangle on whole pixels; otherwise
    // the painter does the clearing.
    if (const auto surface = pixelSurface()) {
        if (const auto pixels = devicePixels(rect)) {
            PixelRaster::clear(*surface, pixels->left(), pixels->top(), pixels->left() + pixels->width(),
                               pixels->top() + pixels->height());
            return;
        }
    }
    painter_->setCompositionMode(QPainter::CompositionMode_Clear);
    prepare(PainterPaint::fill);
    painter_->drawRect(toQt(rect));
    // Other drawing relies on the source-over mode chosen in setUp(), so it has to be put back
    // here.
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void GraphicsContext::clear() {
    const auto bounds = paintableBounds();
    if (!bounds) return;
    // On an unscaled 200 by 100 image without a clip the bounds run from (-1, -1) to (201, 101),
    // still whole pixels, so clearRect() can take its direct route.
    clearRect(Rect(bounds->x(), bounds->y(), bounds->width(), bounds->height()));
}

}  // namespace quill
