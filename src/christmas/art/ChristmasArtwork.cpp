#include "christmas/art/ChristmasArtwork.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "christmas/ChristmasScene.h"
#include "christmas/SantaFlight.h"
#include "christmas/art/ChristmasShapes.h"
#include "decorations/ChristmasLightLayout.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/PixelBlend.h"
#include "platform/gfx/PixelRaster.h"
#include "snow/SnowScene.h"

namespace quill::ChristmasArtwork {

namespace {

constexpr double pi = std::numbers::pi;

using namespace ChristmasShapes;

Rect offset(const Rect& r, Point p) { return {r.minX() + p.x, r.minY() + p.y, r.width(), r.height()}; }

// A thrown bulb's place within a pixel is kept to this fraction of a pixel.
constexpr int bulbPhases = 8;
// Reaches past the outer glow from any place within the bulb's own pixel.
constexpr int bulbReach = 18;

// The coverage of a thrown bulb's ovals for each place of its point within a pixel, recorded once:
// the same few ovals land on every bulb of every string, so each is blended from its
// coverage instead of being worked out again.
const CoverageMask& thrownBulbCoverage(std::size_t oval, int phaseX, int phaseY) {
    constexpr std::size_t perOval = bulbPhases * bulbPhases;
    static std::array<std::optional<CoverageMask>, std::tuple_size_v<decltype(thrownBulbShape)> * perOval> masks;
    std::optional<CoverageMask>& mask = masks[oval * perOval + static_cast<std::size_t>(phaseY * bulbPhases + phaseX)];
    if (!mask) {
        const Rect r = offset(thrownBulbShape[oval], {double(phaseX) / bulbPhases, double(phaseY) / bulbPhases});
        mask = PixelRaster::recordCoverage(bulbReach, [&](const PixelSurface& s) {
            PixelRaster::fillEllipse(s, {r.width() / 2, 0, 0, r.height() / 2, r.midX(), r.midY()}, white);
        });
    }
    return *mask;
}

// The thrown light string at a delivery's age: the middle of its wire, its span and its sag, and
// its final width.
struct ThrownString {
    Point anchor;
    double span, sag, finalWidth;
};

ThrownString thrownString(const ChristmasDelivery& d) {
    const Rect& D = d.display;
    const double u = std::clamp(
        (d.age - ChristmasDelivery::toss) / (ChristmasDelivery::lightsReady - ChristmasDelivery::toss), 0.0, 1.0);
    const double s = smoothstep(u);
    const Point hand = SantaFlight{D, 0}.position(ChristmasDelivery::toss);
    const Point H{hand.x + 56, hand.y - 30};
    const double W = std::min(0.84 * D.width(), 1200.0);
    const double left = (D.midX() - W / 2 - H.x) * s + H.x;
    const double right = (D.midX() + W / 2 - H.x) * s + H.x;
    return {{(left + right) / 2, (D.minY() + 68 - H.y) * s + H.y - 38 * std::sin(pi * s)}, right - left, 7 + 19 * s, W};
}

// The light string on its way from Santa's hand to its place below the display's top.
void drawThrownLights(const ChristmasDelivery& d, GraphicsContext& context) {
    const ThrownString string = thrownString(d);
    const Point anchor = string.anchor;
    const double span = string.span, sag = string.sag, W = string.finalWidth;
    const auto at = [&](double t) {
        const Point p = ChristmasLightLayout::point(t, span, sag);
        return Point{p.x + anchor.x, p.y + anchor.y};
    };

    // A string spans most of a screen: through the painter its long thin shapes cost milliseconds a
    // frame, so they are written straight into the pixels where the context allows it.
    const std::optional<PixelSurface> surface = context.pixelSurface();

    const Rgba wireColor{0.15, 0.34, 0.29, 0.94};
    std::array<Point, 25> wire;
    for (int i = 0; i < 25; ++i) wire[i] = at(i / 24.0);
    if (surface) {
        for (int i = 1; i < 25; ++i)
            PixelRaster::strokeLine(*surface, {1, 0, 0, 1, 0, 0}, wire[i - 1], wire[i], 2, wireColor);
    } else {
        polyline(wire, wireColor, 2, context);
    }

    // Counted on the final width, so the string keeps its bulbs while it spreads.
    const int n = ChristmasLightLayout::bulbCount(W);
    for (int i = 0; i < n; ++i) {
        const double t = (i + 1.0) / (n + 1);
        const Point P = at(t);
        const int color = ChristmasLightLayout::paletteIndex(i, n);
        // Left to right: the last bulb lights 0.48 s after the first.
        const double g = smoothstep(std::clamp((d.age - ChristmasDelivery::lightsReady - 0.48 * t) / 0.18, 0.0, 1.0));
        if (surface) {
            thrownBulb(*surface, P, color, g);
            continue;
        }
        const auto ovals = thrownBulbOvals(color, g);
        for (std::size_t k = 0; k < ovals.size(); ++k)
            if (ovals[k].alpha > 0) ellipse(offset(thrownBulbShape[k], P), ovals[k], context);
    }
}

// The falling present's share of its fall (1 once down) and where it is, for a landing at `L`.
struct PresentPlace {
    double fall;
    Point at;
};

PresentPlace presentPlace(const ChristmasDelivery& d, Point L) {
    const double f = d.hasPresent ? 1
                                  : std::min((d.age - ChristmasDelivery::giftRelease) /
                                                 (ChristmasDelivery::landed - ChristmasDelivery::giftRelease),
                                             1.0);
    const Point sack = SantaFlight{d.display, 0}.position(ChristmasDelivery::giftRelease);
    const Point S{sack.x + 16, sack.y + 7};
    const double x =
        smoothstep(std::clamp(f, 0.0, 1.0)) * (L.x - S.x) + S.x + 11 * std::sin(pi * f) * std::sin(2 * pi * f);
    return {f, {x, (L.y - S.y) * f * f + S.y}};
}

// The puff of snow where the present lands, for this long after.
constexpr double landingPuff = 0.32;

void drawPresent(const ChristmasDelivery& d, Point L, GraphicsContext& context) {
    const double sinceLanding = d.age - ChristmasDelivery::landed;
    if (sinceLanding >= 0 && sinceLanding < landingPuff) {
        const double q = sinceLanding / landingPuff;
        ellipse({L.x - 19 - 12 * q, L.y - 4, 38 + 24 * q, 8}, withAlpha(frost, 0.62 * (1 - q)), context);
    }

    const PresentPlace place = presentPlace(d, L);
    const double f = place.fall, x = place.at.x, y = place.at.y;
    const double squash =
        d.hasPresent && sinceLanding >= 0 && sinceLanding < 0.24 ? 0.16 * std::sin(pi * sinceLanding / 0.24) : 0;

    GraphicsContext::StateGuard guard(context);
    context.translate(x, y);
    context.rotate(0.16 * (1 - f) * std::sin(8 * f));
    context.scale(1 + 0.65 * squash, 1 - squash);
    rounded({-12, -17, 24, 17}, burgundy, context);
    rounded({-14, -21, 28, 6}, red, context);
    rounded({-2, -21, 4, 21}, gold, context);
    ellipse({-7, -25, 8, 5}, gold, context);
    ellipse({0, -25, 8, 5}, gold, context);
}

// The reindeer above its legs: the same for every stride.
void reindeerBody(bool lead, GraphicsContext& context) {
    ellipse({0, -5, 26, 12}, brown, context);
    ellipse({4, 1, 18, 6}, cream, context);
    const std::array<Point, 5> neck{{{17, 1}, {21, -11}, {26, -13}, {29, -5}, {24, 4}}};
    fill(neck, brown, context);
    ellipse({22, -14, 12, 8}, brown, context);
    ellipse({30, -11, 6, 4}, cream, context);
    ellipse({33, -12, 4, 4}, lead ? red : ink, context);
    ellipse({28, -12, 2, 2}, ink, context);
    const std::array<Point, 3> ear{{{24, -12}, {18, -17}, {25, -16}}};
    fill(ear, brown, context);
    const std::array<Point, 3> tail{{{2, -1}, {-5, -7}, {3, -5}}};
    fill(tail, cream, context);
    const std::array<Point, 3> antler1{{{23, -13}, {21, -21}, {25, -25}}};
    const std::array<Point, 3> antler2{{{22, -18}, {17, -22}, {17, -25}}};
    polyline(antler1, cream, 1.4, context);
    polyline(antler2, cream, 1.4, context);
    line({22, -7}, {26, -4}, burgundy, 2.3, context);
}

// The still parts of the flight, each kept as a picture.
enum class Still { reindeer, leadReindeer, sleighBack, sleighFront };
constexpr int stillCount = 4;

// Where a still part paints around its origin, grown for antialiasing: left and up of the origin,
// then its size, in pixels.
struct StillBox {
    int left, top, width, height;
};
constexpr std::array<StillBox, stillCount> stillBoxes{
    {{8, 28, 50, 40}, {8, 28, 50, 40}, {2, 44, 66, 70}, {2, 10, 80, 28}}};

// The struts, the sack and Santa without his arm, over the runner.
void sleighBack(GraphicsContext& context) {
    line({16, 10}, {13, 22}, gold, 2, context);
    line({55, 10}, {59, 22}, gold, 2, context);

    // Sack.
    ellipse({3, -20, 27, 24}, burgundy, context);
    ellipse({8, -17, 17, 12}, red, context);
    rounded({8, -21, 10, 10}, gold, context);
    rounded({12, -21, 2, 10}, burgundy, context);

    // Santa.
    rounded({26, -19, 24, 24}, red, context);
    ellipse({32, -31, 15, 15}, cream, context);
    ellipse({42, -24, 8, 11}, white, context);
    ellipse({37, -21, 12, 13}, white, context);
    ellipse({45, -26, 2, 2}, ink, context);
    const std::array<Point, 5> hat{{{30, -28}, {31, -36}, {23, -37}, {41, -40}, {47, -30}}};
    fill(hat, burgundy, context);
    rounded({30, -32, 18, 4}, white, context);
    ellipse({20, -40, 6, 6}, frost, context);
}

// The sleigh's body, over Santa's arm.
void sleighFront(GraphicsContext& context) {
    const std::array<Point, 9> body{
        {{3, -4}, {12, 2}, {56, 2}, {68, -6}, {74, -6}, {70, 7}, {62, 14}, {15, 14}, {7, 10}}};
    fill(body, burgundy, context);
    const std::array<Point, 7> panel{{{8, 1}, {17, 5}, {57, 5}, {68, -1}, {65, 8}, {58, 11}, {15, 11}}};
    fill(panel, red, context);
    const std::array<Point, 3> trim{{{10, 3}, {57, 5}, {69, -2}}};
    polyline(trim, gold, 1.6, context);
}

void drawStill(Still still, GraphicsContext& context) {
    switch (still) {
        case Still::reindeer:
        case Still::leadReindeer:
            return reindeerBody(still == Still::leadReindeer, context);
        case Still::sleighBack:
            return sleighBack(context);
        case Still::sleighFront:
            return sleighFront(context);
    }
}

// A still part's place within a pixel is kept to this fraction of a pixel.
constexpr int stillPhases = 4;

// Each still part drawn once for each place within a pixel: a dozen shapes through the
// painter cost far more than copying their pixels.
const QImage& keptStill(Still still, int phaseX, int phaseY) {
    static std::array<QImage, stillCount * stillPhases * stillPhases> pictures;
    QImage& picture =
        pictures[static_cast<std::size_t>((static_cast<int>(still) * stillPhases + phaseY) * stillPhases + phaseX)];
    if (picture.isNull()) {
        const StillBox& box = stillBoxes[static_cast<std::size_t>(still)];
        picture = QImage(box.width, box.height, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        GraphicsContext context(picture);
        context.translate(box.left + double(phaseX) / stillPhases, box.top + double(phaseY) / stillPhases);
        roundStrokes(context);
        drawStill(still, context);
    }
    return picture;
}

// Draws a still part with its origin at the context's origin: blended from its kept picture, to a
// quarter pixel, where the context hands out its pixels plainly, else shape by shape.
void still(Still part, GraphicsContext& context) {
    const std::optional<PixelSurface> surface = context.pixelSurface();
    const double qx = surface ? std::round(surface->dx * stillPhases) : 0;
    const double qy = surface ? std::round(surface->dy * stillPhases) : 0;
    if (!surface || surface->mask != nullptr || surface->alpha != 1 || surface->bits == nullptr ||
        !(std::abs(qx) < 1e9 && std::abs(qy) < 1e9)) {
        GraphicsContext::StateGuard guard(context);
        roundStrokes(context);
        return drawStill(part, context);
    }
    const double px = std::floor(qx / stillPhases);
    const double py = std::floor(qy / stillPhases);
    const QImage& picture =
        keptStill(part, static_cast<int>(qx - px * stillPhases), static_cast<int>(qy - py * stillPhases));
    const StillBox& box = stillBoxes[static_cast<std::size_t>(part)];
    const long left = static_cast<long>(px) - box.left;
    const long top = static_cast<long>(py) - box.top;
    const long x0 = std::max<long>(left, surface->x0), x1 = std::min<long>(left + box.width, surface->x1);
    const long y0 = std::max<long>(top, surface->y0), y1 = std::min<long>(top + box.height, surface->y1);
    for (long y = y0; y < y1; ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(static_cast<int>(y - top)));
        std::uint32_t* to = surface->bits + y * surface->stride;
        for (long x = x0; x < x1; ++x) {
            if (const std::uint32_t p = from[x - left]; p != 0) PixelRaster::overPacked(to[x], p);
        }
    }
}

}  // namespace

std::array<Rgba, 4> thrownBulbOvals(int color, double glow) {
    const Rgba& c = ChristmasLightLayout::colors[static_cast<std::size_t>(color)];
    const double g = glow > 0 ? glow : 0;
    return {withAlpha(c, 0.16 * g), withAlpha(c, 0.23 * g), withAlpha(c, 0.42 + 0.58 * g), withAlpha(white, 0.75 * g)};
}

void thrownBulb(const PixelSurface& surface, Point at, int color, double glow) {
    const auto ovals = thrownBulbOvals(color, glow);
    const double qx = std::round((at.x + surface.dx) * bulbPhases);
    const double qy = std::round((at.y + surface.dy) * bulbPhases);
    // Far off the surface (or not a number): nothing of it could show.
    if (!(std::abs(qx) < 1e9 && std::abs(qy) < 1e9)) return;
    const double px = std::floor(qx / bulbPhases);
    const double py = std::floor(qy / bulbPhases);
    const int x = static_cast<int>(px);
    const int y = static_cast<int>(py);
    if (x + bulbReach < surface.x0 || x - bulbReach >= surface.x1 || y + bulbReach < surface.y0 ||
        y - bulbReach >= surface.y1)
        return;
    const int phaseX = static_cast<int>(qx - px * bulbPhases);
    const int phaseY = static_cast<int>(qy - py * bulbPhases);
    for (std::size_t k = 0; k < ovals.size(); ++k) {
        if (ovals[k].alpha > 0) PixelRaster::fillMask(surface, thrownBulbCoverage(k, phaseX, phaseY), x, y, ovals[k]);
    }
}

namespace {

// Santa throws while a delivery on the flight's own display is within a frame of the flight's
// age and in the throw's window.
bool throwing(const ChristmasScene& christmas, const SantaFlight& flight) {
    return std::ranges::any_of(christmas.deliveries(), [&](const ChristmasDelivery& d) {
        return d.display == flight.display && std::abs(d.age - flight.age) < 0.05 && d.age >= 2.55 && d.age < 3.35;
    });
}

}  // namespace

void fill(std::span<const Point> points, const Rgba& color, GraphicsContext& context) {
    context.setFillColor(color);
    context.beginPath();
    context.addPolygon(points);
    context.fillPath(FillRule::winding);
}

void render(const SnowScene& scene, GraphicsContext& context, const Rect& dirty) {
    if (!scene.options().christmas) return;
    render(
        scene.christmas(), true, [&](const Rect& display) { return scene.deliveryLanding(display); }, context, dirty);
    drawVehicle(scene, context, dirty);
}

void render(const ChristmasScene& christmas, bool christmasOn, const std::function<Point(const Rect&)>& landing,
            GraphicsContext& context, const Rect& dirty) {
    if (!christmasOn) return;
    for (const ChristmasDelivery& d : christmas.deliveries()) {
        if (!d.display.intersects(dirty)) continue;
        drawDelivery(d, true, landing(d.display), context);
    }
    if (const auto& flight = christmas.flight(); flight && flight->display.intersects(dirty)) {
        const Point at = flight->position(flight->age);
        GraphicsContext::StateGuard guard(context);
        context.clipToRect(flight->display);
        context.translate(at.x, at.y);
        sleigh(context, flight->age, throwing(christmas, *flight));
    }
}

namespace {

bool thrownLightsShow(const ChristmasDelivery& d, bool studioManaged) {
    return d.hasLights && d.age >= ChristmasDelivery::toss && (!studioManaged || d.age < 5.5);
}

bool presentShows(const ChristmasDelivery& d, bool studioManaged) {
    const bool falling = d.age >= ChristmasDelivery::giftRelease && d.age < ChristmasDelivery::landed;
    return (d.hasPresent || falling) && !d.revealed && (!studioManaged || d.age < 7.22);
}

}  // namespace

void drawDelivery(const ChristmasDelivery& d, bool studioManaged, Point landingPoint, GraphicsContext& context) {
    GraphicsContext::StateGuard guard(context);
    context.clipToRect(d.display);
    roundStrokes(context);
    if (thrownLightsShow(d, studioManaged)) drawThrownLights(d, context);
    if (presentShows(d, studioManaged)) drawPresent(d, landingPoint, context);
}

std::vector<Rect> deliveryBounds(const ChristmasDelivery& d, bool studioManaged, Point landingPoint) {
    std::vector<Rect> parts;
    if (thrownLightsShow(d, studioManaged)) {
        // The wire hangs from its ends down to the sag; a bulb and its glow reach bulbReach around
        // its point, the wire's width less.
        const ThrownString string = thrownString(d);
        const double reach = bulbReach + 2;
        parts.push_back(Rect(string.anchor.x - string.span / 2 - reach, string.anchor.y - reach,
                             string.span + 2 * reach, string.sag + 2 * reach));
    }
    if (presentShows(d, studioManaged)) {
        // The box, bow included, reaches 29 pt from its origin when squashed or tipped; it rests
        // on its origin, tipping and squashing lift it at most a few points below.
        const Point at = presentPlace(d, landingPoint).at;
        Rect present(at.x - 33, at.y - 33, 66, 43);
        const double sinceLanding = d.age - ChristmasDelivery::landed;
        if (sinceLanding >= 0 && sinceLanding < landingPuff) {
            present = present.united(Rect(landingPoint.x - 33, landingPoint.y - 6, 66, 12));
        }
        parts.push_back(present);
    }
    for (Rect& part : parts) part = part.intersection(d.display);
    std::erase_if(parts, [](const Rect& r) { return r.isNull() || r.isEmpty() || !r.isFinite(); });
    return parts;
}

void sleigh(GraphicsContext& context, double phase, bool throwingLights) {
    GraphicsContext::StateGuard guard(context);
    // The runner keeps the context's own caps and joins.
    context.setStrokeColor(gold);
    context.setLineWidth(2.7);
    context.beginPath();
    context.moveTo({4, 22});
    context.quadCurveTo({25, 25}, {64, 22});
    context.quadCurveTo({77, 21}, {80, 13});
    context.strokePath();
    roundStrokes(context);
    still(Still::sleighBack, context);

    // The throwing arm swings up and back down over 0.8 s.
    const double w = throwingLights ? 20 * std::sin(pi * (phase - 2.55) / 0.8) : 0;
    const double a = -10 - w;
    line({40, -13}, {56, a}, red, 7, context);
    ellipse({53, a - 3, 6, 6}, white, context);
    if (throwingLights && phase < ChristmasDelivery::toss) {
        // The coiled string, still in the hand.
        ellipse({57, a - 9, 10, 8}, {0.22, 0.52, 0.4, 1}, context);
        ellipse({61, a - 8, 4, 4}, gold, context);
    }

    still(Still::sleighFront, context);

    std::array<double, 4> stride;
    std::array<Point, 5> reins;
    reins[0] = {56, a};
    for (int k = 0; k < 4; ++k) {
        stride[k] = 10 * phase - 0.75 * k;
        reins[k + 1] = {105 + 44.0 * k, 3 * std::sin(stride[k]) - 5};
    }
    polyline(reins, gold, 1, context);
    for (int k = 0; k < 4; ++k) {
        GraphicsContext::StateGuard deer(context);
        context.translate(reins[k + 1].x - 22, reins[k + 1].y + 5);
        reindeer(stride[k], k == 3, context);
    }
}

Rect flightBounds(const SantaFlight& flight) {
    // Around the sleigh's origin: the sack and Santa's hat reach 44 up and the raised arm a little
    // more, the runner 25 down; the lead reindeer ends 20 right of its reins point at 237.
    const Point at = flight.position(flight.age);
    return {at.x - 8, at.y - 56, 274, 90};
}

void reindeer(double stride, bool lead, GraphicsContext& context) {
    GraphicsContext::StateGuard guard(context);
    roundStrokes(context);
    constexpr std::array<double, 4> legX{5, 9, 18, 22};
    for (int i = 0; i < 4; ++i) {
        const double s = std::sin(1.9 * i + stride);
        const double x = legX[i];
        const Point foot{x + 8 * s, 14 - 4 * std::abs(s)};
        const std::array<Point, 3> leg{{{x, 3}, {x - 3 * s, 9}, foot}};
        polyline(leg, i % 2 == 0 ? amber : brown, 2.4, context);
        ellipse({foot.x - 1, foot.y - 1, 3, 2}, ink, context);
    }
    still(lead ? Still::leadReindeer : Still::reindeer, context);
}

}  // namespace quill::ChristmasArtwork
