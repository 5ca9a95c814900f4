#include "snow/art/SnowArtwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "christmas/art/ChristmasArtwork.h"
#include "decorations/art/CompanionArtwork.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/HeightFieldRaster.h"
#include "snow/SnowScene.h"
#include "snow/art/DecorationLayerArtwork.h"
#include "snow/art/FlakeSprites.h"
#include "snow/art/PowderArtwork.h"

namespace quill::SnowArtwork {

namespace {

constexpr double pi = std::numbers::pi;

AffineTransform rotation(double radians) {
    const double r = std::remainder(radians, 2 * pi);
    const double c = std::cos(r);
    const double s = std::sin(r);
    return {c, s, -s, c, 0, 0};
}

// Powder::sample for a bed whose ledge starts at `minX` (the presented place of a dragged window).
double sampleBed(const Powder& bed, double minX, double px) {
    const int n = bed.count();
    if (n == 0) return 0;
    double f = (px - minX) / Powder::spacing;
    if (std::isnan(f)) f = 0;
    f = std::max(std::min(f, static_cast<double>(n - 1)), 0.0);
    const int i = static_cast<int>(clampToInteger(std::floor(f), 0, n - 1));
    const double t = f - i;
    return (1 - t) * bed.levels[i] + t * bed.levels[std::min(i + 1, n - 1)];
}

const Rect* capOver(const Ledge& ledge, double mid, double top) {
    for (const Rect& area : ledge.capAreas) {
        if (area.minX() <= mid && mid <= area.maxX() && area.minY() - 1 <= top && top < area.maxY()) return &area;
    }
    return nullptr;
}

// One bed on its presented ledge: a soft outline per visible span, one curve every 4.5 pt,
// filled with the powder gradient.
// Written into `pixels` when given, else through the context (its pixels when it has them).
void drawBed(const Powder& bed, const Ledge& ledge, const PowderGust* gust, GraphicsContext* context,
             const PixelSurface* pixels) {
    // The outline's points are kept between calls: beds are drawn every frame.
    static std::vector<Point> outline;
    for (const ClosedInterval& span : ledge.visible) {
        const double lo = span.lower;
        const double hi = span.upper;
        const double w = hi - lo;
        if (!(w > 2) || !std::isfinite(w)) continue;
        const double mid = (lo + hi) / 2;
        const double top = ledge.frame.minY() + 0.6;
        const Rect* cap = capOver(ledge, mid, top);
        const double base = ledge.snowBaseline(mid);
        const double surfaceTop = bedOutline(bed, ledge, gust, span, outline);
        if (!(base - surfaceTop > 0.3)) continue;

        const Rect visible{lo, surfaceTop, w, base - surfaceTop + 1};
        const std::optional<Rect> capped =
            cap ? std::optional<Rect>({lo, cap->minY(), w, base - cap->minY()}) : std::nullopt;
        const auto surface = pixels ? std::optional<PixelSurface>(*pixels) : context->pixelSurface();
        if (surface) {
            // Written straight into the pixels: clipping the painter to these paths costs far more.
            PixelRaster::fillHeightField(*surface, {outline, base}, {visible, ledge.occluders, capped},
                                         {powderGradient().stops(), surfaceTop, base});
            continue;
        }
        GraphicsContext& painter = *context;
        GraphicsContext::StateGuard guard(painter);
        clipVisible(visible, ledge.occluders, painter);
        if (capped) painter.clipToRect(*capped);
        painter.beginPath();
        painter.moveTo(outline.front());
        for (std::size_t i = 1; i < outline.size(); ++i) {
            const Point previous = outline[i - 1];
            const Point next = outline[i];
            painter.quadCurveTo(previous, {(previous.x + next.x) / 2, (previous.y + next.y) / 2});
        }
        painter.lineTo(outline.back());
        painter.closePath();
        painter.clipToPath();
        painter.drawLinearGradient(powderGradient(), {0, surfaceTop}, {0, base}, GradientExtension::both);
    }
}

// Where a powder slide's lump is, on the bed's stored ledge (it does not follow a drag), and how
// far along: the eased progress e and the fall past the edge q.
struct SlidePlace {
    double x, y, e, q;
};

SlidePlace slidePlace(const PowderSlide& slide, const Powder& bed) {
    const double e = PowderSlide::easedProgress(slide.age);
    const double x0 = bed.x(slide.source);
    const double x1 = bed.x(slide.destination);
    const double x = x0 + (x1 - x0) * e;
    const double q = std::max(e - 0.36, 0.0) / 0.64;
    const double y = bed.ledge.frame.minY() - bed.sample(x) * (1 - q) + 27 * q * q;
    return {x, y, e, q};
}

void drawSlide(const PowderSlide& slide, const Powder& bed, GraphicsContext& context) {
    const Ledge& ledge = bed.ledge;
    const auto [x, y, e, q] = slidePlace(slide, bed);
    const double w = 25 - 14 * q;
    const double h = 4.8 - 2 * q;
    const double s = 0.8 * std::sin(pi * e);
    GraphicsContext::StateGuard guard(context);
    clipVisible({x - w / 2, y - h, w, 2 * h}, ledge.occluders, context);
    context.setFillColor({0.91, 0.96, 1, s});
    context.fillEllipse({x - w / 2, y - h / 2, w, h});
    context.setFillColor({1, 1, 1, 0.6 * s});
    context.fillEllipse({x - 0.31 * w, y - 0.6 * h, 0.62 * w, 0.66 * h});
}

// A shard of a broken snowman: an uneven heptagon that fades in its last 0.4 s.
void drawFragment(const SnowmanFragment& fragment, GraphicsContext& context) {
    static constexpr std::array<double, 7> reach{0.92, 0.78, 1.0, 0.83, 0.96, 0.76, 0.88};
    GraphicsContext::StateGuard guard(context);
    context.translate(fragment.position.x, fragment.position.y);
    context.rotate(fragment.angle);
    context.setAlpha(std::min((fragment.lifetime - fragment.age) / 0.4, 1.0));
    std::array<Point, 7> corners;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const double a = 2 * pi * static_cast<double>(k) / 7;
        const double d = fragment.radius * reach[k];
        corners[k] = {d * std::cos(a), d * std::sin(a)};
    }
    context.setFillColor({0.95, 0.98, 1, 1});
    context.setStrokeColor({0.64, 0.77, 0.88, 0.65});
    context.setLineWidth(0.65);
    context.beginPath();
    context.addPolygon(corners);
    context.fillAndStrokePath();
}

void drawHeldBall(const SnowScene& scene, const SnowDrag& drag, GraphicsContext& context) {
    if (drag.carriedStack) {
        // A carried snowman floats over every window: no clip.
        const Point base{drag.position.x + drag.stackOffset.x, drag.position.y + drag.stackOffset.y};
        drawStack(*drag.carriedStack, base, scene.time(), scene.windVelocity(), scene.allowsDecorativeMotion(),
                  context);
        return;
    }
    const Point center = drag.rolling ? Point{drag.position.x, drag.position.y - drag.radius} : drag.position;
    drawBall(center, drag.radius, drag.rotation, context);
}

// Highest ledge first, so the snow of a lower window paints over that of a higher one; beds with
// equal tops keep ascending ledge id, the order of the map. Those reaching into `cull` only.
void drawBeds(const SnowScene& scene, const Rect& cull, GraphicsContext* context, const PixelSurface* pixels) {
    static std::vector<const Powder*> beds;
    beds.clear();
    for (const auto& [id, bed] : scene.powder()) beds.push_back(&bed);
    std::stable_sort(beds.begin(), beds.end(),
                     [](const Powder* a, const Powder* b) { return a->ledge.frame.minY() < b->ledge.frame.minY(); });
    const auto& gust = scene.powderGust();
    for (const Powder* bed : beds) {
        const Ledge ledge = scene.presentedLedge(bed->ledge);
        const Rect reach = bedReach(ledge);
        if (!reach.intersects(cull)) continue;
        // Kept to marked tiles: most beds have none.
        if (pixels && !PixelRaster::writable(*pixels, reach)) continue;
        const PowderGust* bedGust = gust && gust->ledgeID == ledge.id ? &*gust : nullptr;
        drawBed(*bed, ledge, bedGust, context, pixels);
    }
}

}  // namespace

double bedOutline(const Powder& bed, const Ledge& ledge, const PowderGust* gust, const ClosedInterval& span,
                  std::vector<Point>& outline) {
    outline.clear();
    const double minX = ledge.frame.minX();
    const double front = gust ? gust->front() : 0;
    const double lift = gust ? std::sin(gust->age * pi / PowderGust::duration) : 0;
    const double lo = span.lower;
    const double hi = span.upper;
    const double w = hi - lo;
    const double base = ledge.snowBaseline((lo + hi) / 2);
    if (!(w > 2) || !std::isfinite(w)) return base;
    const long long n = std::max(clampToInteger(std::ceil(w / 4.5), 1, 1'000'000), 1LL);
    outline.push_back({lo, base});
    double surfaceTop = base;
    for (long long i = 1; i <= n; ++i) {
        const double x = lo + (static_cast<double>(i) / static_cast<double>(n)) * w;
        const double d = sampleBed(bed, minX, x);
        const double ripple = std::min(0.11 * d, 0.55) * std::sin((x - minX) * 0.36);
        const double bump = gust ? std::min(3.0, d) * std::max(0.0, 1 - std::abs(front - x) / 22) * lift : 0;
        const double h = std::max(d + ripple + bump - 0.35, 0.0);
        const double edge = std::min(std::min(hi - x, x - lo) / 7, 1.0);
        const double y = base - edge * h;
        outline.push_back({x, y});
        surfaceTop = std::min(surfaceTop, y);
    }
    return surfaceTop;
}

const Gradient& powderGradient() {
    static const Gradient gradient{{0, {1, 1, 1, 0.98}}, {1, {0.78, 0.87, 0.97, 0.76}}};
    return gradient;
}

void render(const SnowScene& scene, GraphicsContext& context, const Rect& frame, bool showsGreeting) {
    render(scene, context, frame, showsGreeting, frame);
}

void render(const SnowScene& scene, GraphicsContext& context, const Rect& frame, bool showsGreeting, const Rect& area) {
    if (!frame.isFinite() || !area.isFinite()) return;
    GraphicsContext::StateGuard guard(context);
    context.translate(-frame.minX(), -frame.minY());
    const Rect cull = area.standardized().insetBy(-cullMarginX, -cullMarginY);
    const SnowOptions& options = scene.options();

    if (options.accumulation) {
        drawBeds(scene, cull, &context, nullptr);
        if (const auto& slide = scene.powderSlide()) {
            const auto it = scene.powder().find(slide->ledgeID);
            if (it != scene.powder().end()) drawSlide(*slide, it->second, context);
        }
    }

    for (const SnowStack& stack : scene.stacks()) drawStandingStack(scene, stack, cull, context);

    for (const Flake& flake : scene.flakes()) {
        if (!options.fallingSnow && !(flake.lifetime > 0)) continue;
        if (cull.contains(flake.p)) drawFlake(flake, context);
    }

    for (const PowderSpill& spill : scene.powderSpills()) {
        if (cull.contains(spill.position())) drawSpill(spill, context);
    }

    for (const FallingBall& ball : scene.fallingBalls()) {
        if (cull.contains(ball.position)) drawBall(ball.position, fallingBallRadius(ball), 0, context);
    }

    for (const SnowmanFragment& fragment : scene.snowmanFragments()) {
        if (cull.contains(fragment.position)) drawFragment(fragment, context);
    }

    if (const auto& drag = scene.drag(); drag && cull.contains(drag->position)) drawHeldBall(scene, *drag, context);

    // Decorations riding the windows' top edges, above the snow; the Christmas layer above them.
    drawDecorations(scene, context, frame, false, area);
    ChristmasArtwork::render(scene, context, area);
    // The greeting train, on a desktop screen's snow layer.
    if (showsGreeting && options.christmas) {
        CompanionArtwork::render(scene.companions(), scene.allowsDecorativeMotion(), context, frame, false, true);
    }
}

void renderBeds(const SnowScene& scene, PixelSurface surface, const Rect& frame) {
    if (!frame.isFinite() || !scene.options().accumulation) return;
    surface.dx -= frame.minX();
    surface.dy -= frame.minY();
    drawBeds(scene, frame.standardized().insetBy(-cullMarginX, -cullMarginY), nullptr, &surface);
}

void renderBeds(const SnowScene& scene, GraphicsContext& context, const Rect& frame, const Rect& area) {
    if (!frame.isFinite() || !area.isFinite() || !scene.options().accumulation) return;
    GraphicsContext::StateGuard guard(context);
    context.translate(-frame.minX(), -frame.minY());
    drawBeds(scene, area.standardized().insetBy(-cullMarginX, -cullMarginY), &context, nullptr);
}

void clipVisible(const Rect& rect, std::span<const Rect> occluders, GraphicsContext& context) {
    context.clipToRect(rect);
    // The cut is made against the rectangle grown by a point: edges that the cut shares with the
    // rectangle would otherwise let a sliver of partial coverage through along them. Inside the
    // rectangle, which the clip already holds to, the result is the same.
    const Rect around = rect.insetBy(-1, -1);
    for (const Rect& occluder : occluders) {
        const Rect covered = occluder.intersection(rect);
        if (covered.isNull() || covered.isEmpty()) continue;
        // Even-odd over the rectangle and the covered part cuts the covered part out.
        context.beginPath();
        context.addRect(around);
        context.addRect(occluder.intersection(around));
        context.clipToPath(FillRule::evenOdd);
    }
}

double flakeReach(const Flake& flake) {
    // A star's arms reach 0.7 past the disc, plus half the line and its round cap; a streak
    // stretches the picture by up to 1.8.
    const bool streaked = flake.lifetime == 0 && std::abs(flake.vx) > 85;
    return (std::abs(flake.size) + 0.7 + 0.33) * (streaked ? 1.8 : 1);
}

std::vector<const Flake*> drawnFlakes(const SnowScene& scene, const Rect& frame) {
    std::vector<const Flake*> result;
    if (!frame.isFinite()) return result;
    const Rect cull = frame.standardized().insetBy(-cullMarginX, -cullMarginY);
    const bool fallingSnow = scene.options().fallingSnow;
    for (const Flake& flake : scene.flakes()) {
        if (!fallingSnow && !(flake.lifetime > 0)) continue;
        if (cull.contains(flake.p)) result.push_back(&flake);
    }
    return result;
}

namespace {

bool reaches(const Flake& flake, const Rect& area) {
    const double reach = flakeReach(flake) + 1;
    const Point p = flake.p;
    return p.x + reach > area.minX() && p.x - reach < area.maxX() && p.y + reach > area.minY() &&
           p.y - reach < area.maxY();
}

// How a flake shows: its transform (position, streak and spin), alpha and shape.
struct FlakeLook {
    AffineTransform transform;
    double alpha = 1;
    bool star = false;
    // Stretched along its motion: its star has no sprite.
    bool streaked = false;
};

// The nearest flakes show as six-armed stars.
bool showsAsStar(const Flake& flake) { return flake.depth > 0.89 && flake.phase > 2.7; }

// How much a fast sideways flake is stretched along its motion; 1 for the others.
double streakOf(const Flake& flake) {
    const double sideways = std::abs(flake.vx);
    return flake.lifetime == 0 && sideways > 85 ? 1 + std::min((sideways - 85) / 150, 0.8) : 1;
}

std::optional<FlakeLook> lookOf(const Flake& flake) {
    const bool spray = flake.lifetime > 0;
    const double fade = spray ? std::min(2 * flake.lifetime, 1.0) : 1;
    FlakeLook look;
    look.alpha = (0.43 * flake.depth + 0.54) * fade;
    AffineTransform t{1, 0, 0, 1, flake.p.x, flake.p.y};
    if (const double stretch = streakOf(flake); stretch != 1) {
        // A fast sideways flake is streaked along its motion: turned to its heading, whose cosine
        // and sine are its velocity's over its speed, then stretched.
        const double length = std::sqrt(flake.vx * flake.vx + flake.speed * flake.speed);
        const double c = flake.vx / length, s = flake.speed / length;
        t = then(t, AffineTransform{c * stretch, s * stretch, -s, c, 0, 0});
        look.streaked = true;
    }
    t = then(t, rotation(flake.angle));
    look.transform = t;
    for (const double v : {t.a, t.b, t.c, t.d, t.tx, t.ty, look.alpha, flake.size}) {
        if (!std::isfinite(v)) return std::nullopt;
    }
    look.star = showsAsStar(flake);
    return look;
}

const std::array<Point, 3>& starArms() {
    static const std::array<Point, 3> arms{Point{1, 0}, Point{std::cos(pi / 3), std::sin(pi / 3)},
                                           Point{std::cos(2 * pi / 3), std::sin(2 * pi / 3)}};
    return arms;
}

constexpr double armWidth = FlakeSprites::armWidth;

void drawArms(const Flake& flake, const FlakeLook& look, const PixelSurface& surface) {
    const double a = flake.size + FlakeSprites::armReach;
    for (const Point arm : starArms()) {
        PixelRaster::strokeLine(surface, look.transform, {-a * arm.x, -a * arm.y}, {a * arm.x, a * arm.y}, armWidth,
                                flakeWhite);
    }
}

void drawExactly(const Flake& flake, const FlakeLook& look, const PixelSurface& surface) {
    const double s = flake.size;
    const AffineTransform& t = look.transform;
    PixelRaster::fillEllipse(surface, then(t, {s, 0, 0, s, 0, 0}), flakeShade);
    if (look.star) {
        drawArms(flake, look, surface);
    } else {
        PixelRaster::fillEllipse(surface, then(t, {0.72 * s, 0, 0, 0.51 * s, 0, 0}), flakeWhite);
    }
}

// Draws the flake from the sprites; false when some part of it has none.
bool drawFromSprites(const Flake& flake, const FlakeLook& look, const PixelSurface& surface) {
    using FlakeSprites::Shape;
    const double s = flake.size;
    const AffineTransform device = then({1, 0, 0, 1, surface.dx, surface.dy}, look.transform);
    // A streaked star's arms widen by how each lies to the stretch: too many shapes to keep, and
    // few of them, so they are drawn exactly over its disc.
    const bool exactArms = look.streaked && look.star;
    FlakeSprites::Placement disc, top;
    if (look.streaked) {
        if (!FlakeSprites::placeEllipse(then(device, {s, 0, 0, s, 0, 0}), disc, true)) return false;
        if (!exactArms && !FlakeSprites::placeEllipse(then(device, {0.72 * s, 0, 0, 0.51 * s, 0, 0}), top, true)) {
            return false;
        }
    } else {
        // Only turned: the disc is a circle, the core's long axis lies along the turn.
        if (!FlakeSprites::placeTurnedEllipse(device.tx, device.ty, s, s, 0, disc)) return false;
        if (look.star) {
            if (!FlakeSprites::placeStar(device.tx, device.ty, s, flake.angle, top)) return false;
        } else if (!FlakeSprites::placeTurnedEllipse(device.tx, device.ty, 0.72 * s, 0.51 * s, flake.angle, top)) {
            return false;
        }
    }
    PixelRaster::fillMask(surface, FlakeSprites::mask(Shape::ellipse, disc), disc.x, disc.y, flakeShade);
    if (exactArms) {
        drawArms(flake, look, surface);
        return true;
    }
    PixelRaster::fillMask(surface, FlakeSprites::mask(look.star ? Shape::star : Shape::ellipse, top), top.x, top.y,
                          flakeWhite);
    return true;
}

}  // namespace

void renderFlakes(std::span<const Flake* const> flakes, GraphicsContext& context, const Rect& frame, const Rect& area) {
    if (!frame.isFinite() || !area.isFinite()) return;
    GraphicsContext::StateGuard guard(context);
    context.translate(-frame.minX(), -frame.minY());
    for (const Flake* flake : flakes) {
        if (reaches(*flake, area)) drawFlake(*flake, context);
    }
}

Rect flakeBounds(const Flake& flake) {
    // Its picture's spin changes nothing here: the stretched circle of its disc, and the farthest
    // reach of its arms, are the same whatever its turn. With c and s the heading's cosine and
    // sine, the unit circle stretched by k along it reaches sqrt(k²c² + s²) sideways and
    // sqrt(k²s² + c²) up and down.
    double across = 1, upDown = 1;
    const double stretch = streakOf(flake);
    if (stretch != 1) {
        const double length = std::sqrt(flake.vx * flake.vx + flake.speed * flake.speed);
        const double c = flake.vx / length, s = flake.speed / length;
        across = std::sqrt(stretch * stretch * c * c + s * s);
        upDown = std::sqrt(stretch * stretch * s * s + c * c);
    }
    const double size = std::abs(flake.size);
    // Kept coverage stands a fraction of a pixel off the exact shape.
    constexpr double slack = 0.5;
    double halfWidth = size * across + slack, halfHeight = size * upDown + slack;
    if (showsAsStar(flake)) {
        // A star's arm ends, and the stroke's reach past them: half its width, widened at most by
        // the stretch, and a pixel, since a pixel whose centre lies within half a pixel of the band
        // is covered.
        const double a = size + FlakeSprites::armReach;
        const double beyond = armWidth / 2 * stretch + 1 + slack;
        halfWidth = std::max(halfWidth, a * across + beyond);
        halfHeight = std::max(halfHeight, a * upDown + beyond);
    }
    const Rect bounds{flake.p.x - halfWidth, flake.p.y - halfHeight, 2 * halfWidth, 2 * halfHeight};
    if (bounds.isFinite()) return bounds;
    const double r = flakeReach(flake);
    return {flake.p.x - r, flake.p.y - r, 2 * r, 2 * r};
}

void drawFlake(const Flake& flake, PixelSurface surface) {
    const auto look = lookOf(flake);
    if (!look) return;
    surface.alpha *= std::clamp(look->alpha, 0.0, 1.0);
    if (!drawFromSprites(flake, *look, surface)) drawExactly(flake, *look, surface);
}

void drawFlakeExactly(const Flake& flake, PixelSurface surface) {
    const auto look = lookOf(flake);
    if (!look) return;
    surface.alpha *= std::clamp(look->alpha, 0.0, 1.0);
    drawExactly(flake, *look, surface);
}

void drawFlake(const Flake& flake, GraphicsContext& context) {
    if (const auto surface = context.pixelSurface()) {
        drawFlake(flake, *surface);
        return;
    }
    const auto look = lookOf(flake);
    if (!look) return;
    const double s = flake.size;
    const AffineTransform& t = look->transform;
    const double alpha = look->alpha;
    const bool star = look->star;
    const auto& arms = starArms();
    GraphicsContext::StateGuard guard(context);
    context.concat(t);
    context.setAlpha(alpha);

    context.setFillColor(flakeShade);
    context.fillEllipse({-s, -s, 2 * s, 2 * s});
    if (star) {
        const double a = s + 0.7;
        context.setStrokeColor(flakeWhite);
        context.setLineCap(LineCap::round);
        context.setLineWidth(armWidth);
        for (const Point arm : arms) context.strokeLine({-a * arm.x, -a * arm.y}, {a * arm.x, a * arm.y});
    } else {
        context.setFillColor(flakeWhite);
        context.fillEllipse({-0.72 * s, -0.51 * s, 1.44 * s, 1.02 * s});
    }
}

void drawSpill(const PowderSpill& spill, GraphicsContext& context) {
    if ((spill.dragged || spill.softPowder) && !spill.impact) {
        PowderArtwork::draw(spill, context);
        return;
    }
    const double lifetime = spill.lifetime();
    const double t = std::min(spill.age / lifetime, 1.0);
    const double u = 1 - t;
    const bool bursting = spill.impact.has_value();
    const double f = bursting ? t : t * t;
    const double side = spill.drift >= 0 ? 1 : -1;
    const double seed = 0.19 * spill.origin.x + 0.11 * spill.origin.y;
    const Point p = spill.position();

    // Written straight into the pixels where it can: through the painter, the puffs cost more than
    // every flake of the frame.
    const auto pixels = context.pixelSurface();
    GraphicsContext::StateGuard guard(context);
    for (int i = 0; i <= 10; ++i) {
        const double k = i / 10.0 - 0.5;
        const double t2 = 2 * std::abs(k);
        const double angle = seed + 2.39996 * i;
        const double sn = std::sin(angle);
        const double cs = std::cos(angle);
        const double v = 0.5 + 0.5 * sn;
        const double cx = p.x + spill.width * k * (1 + 0.95 * f) + 8 * f * cs - 7 * side * f * v;
        const double rise = bursting ? -(9 * v + 3) * t : -(24 * t2 * v + 4) * f;
        const double strength = bursting ? u * u : std::min(2.4 * u, 1.0);
        const double cy = p.y + (v - 0.5) * (7 * f + 3) + rise;
        const double pw = ((0.16 + 0.11 * v) * spill.width * u + 1.1) * (1 - 0.22 * t2);
        const double ph = (2.9 * v + 1.65) * (0.64 + 0.64 * u);
        const double a = (0.93 - 0.43 * t2) * strength;
        if (pixels) {
            PixelRaster::fillEllipse(*pixels, {pw / 2, 0, 0, (ph + 0.6) / 2, cx, cy + 1.1},
                                     {0.4, 0.56, 0.74, 0.36 * a});
            PixelRaster::fillEllipse(*pixels, {pw / 2, 0, 0, ph / 2, cx, cy}, {0.93 + 0.07 * v, 0.97, 1, a});
            continue;
        }
        context.setFillColor({0.4, 0.56, 0.74, 0.36 * a});
        context.fillEllipse({cx - pw / 2, cy - ph / 2 + 0.8, pw, ph + 0.6});
        context.setFillColor({0.93 + 0.07 * v, 0.97, 1, a});
        context.fillEllipse({cx - pw / 2, cy - ph / 2, pw, ph});
    }
}

double stackPictureHeight(const SnowStack& stack) {
    if (stack.sizes.empty()) return 0;
    // Fresh stacks squash their top ball up by as much as 2.8 pt while they wobble.
    constexpr double squash = 2.8;
    constexpr double margin = 6;
    double floor = 0;
    for (std::size_t i = 0; i + 1 < stack.sizes.size(); ++i) floor += 1.86 * stack.sizes[i];
    const double r = stack.sizes.back();
    double top = floor + r + 0.96 * r + squash;
    if (stack.complete() && stack.style.hat) {
        // The hats' base sits 0.85 r above the head's centre; the santa hat's tip reaches 1.35 r.
        double hat = 0;
        switch (*stack.style.hat) {
            case SnowmanStyle::Hat::santa:
                hat = 1.35;
                break;
            case SnowmanStyle::Hat::beanie:
                hat = 1.28;
                break;
            case SnowmanStyle::Hat::topHat:
                hat = 1.3;
                break;
        }
        top = std::max(top, floor + r + squash + (0.85 + hat) * r);
    }
    if (stack.style.body == SnowmanStyle::Body::tall) top *= 1.1;
    if (!std::isfinite(top)) return 0;
    return top + margin;
}

std::optional<StandingStack> standingStack(const SnowScene& scene, const SnowStack& stack, const Rect& cull) {
    const auto ground = scene.stackBase(stack);
    if (!ground) return std::nullopt;
    const auto bed = scene.powder().find(stack.ledge);
    if (bed == scene.powder().end()) return std::nullopt;
    Ledge ledge = scene.presentedLedge(bed->second.ledge);
    const Point p = scene.presentedPoint(*ground, stack.ledge);
    if (!cull.contains(p) || !ledge.contains(p.x, 4)) return std::nullopt;
    const auto span = std::find_if(ledge.visible.begin(), ledge.visible.end(),
                                   [&](const ClosedInterval& s) { return s.lower <= p.x && p.x <= s.upper; });
    if (span == ledge.visible.end()) return std::nullopt;
    // Only above its own span, from 2 pt under its base.
    const double height = stackPictureHeight(stack);
    const Rect clip{span->lower, p.y - height, span->length(), height + 2};
    return StandingStack{p, clip, std::move(ledge.occluders)};
}

void drawStandingStack(const SnowScene& scene, const SnowStack& stack, const Rect& cull, GraphicsContext& context) {
    const auto standing = standingStack(scene, stack, cull);
    if (!standing) return;
    const bool animated = scene.allowsDecorativeMotion();
    const double wind = animated && scene.options().wind > 0 ? scene.windVelocity() : 0;
    GraphicsContext::StateGuard guard(context);
    clipVisible(standing->clip, standing->occluders, context);
    drawStack(stack, standing->base, scene.time(), wind, animated, context);
}

Rect bedReach(const Ledge& ledge) { return ledge.frame.standardized().insetBy(0, -15); }

double fallingBallRadius(const FallingBall& ball) { return ball.radius * (1 - 0.28 * ball.age); }

Rect slideBounds(const PowderSlide& slide, const Powder& bed) {
    const SlidePlace at = slidePlace(slide, bed);
    // The lump is at most 25 wide and 2 x 4.8 tall.
    return {at.x - 13, at.y - 5, 26, 10};
}

double ballReach(double radius) { return 1.2 * std::abs(radius) + 3; }

double fragmentReach(const SnowmanFragment& fragment) { return std::abs(fragment.radius) + 2; }

Rect stackBounds(const SnowStack& stack, Point base) {
    // Sideways the widest ball, the arms and the scarf's blowing end.
    double widest = 0;
    for (double r : stack.sizes) widest = std::max(widest, std::isfinite(r) ? r : 0.0);
    const double half = 3 * widest + 40;
    const double height = stackPictureHeight(stack);
    return {base.x - half, base.y - height - 10, 2 * half, height + 16};
}

Rect spillBounds(const PowderSpill& spill) {
    if ((spill.dragged || spill.softPowder) && !spill.impact) return PowderArtwork::bounds(spill);
    // The eleven puffs of a falling or bursting clump.
    const Point p = spill.position();
    const double half = 1.15 * std::abs(spill.width) + 20;
    return {p.x - half, p.y - 42, 2 * half, 56};
}

}  // namespace quill::SnowArtwork
