/*
 * Draws snowballs and stacks of them through a graphics context in which y grows downward. Drawing
 * a stack moves the origin to its ground point, applies body shape and melting as scales, then
 * places the balls from the ground up, each on the height reached by the one below. A stack of
 * exactly three is dressed last, so face, hat, buttons and scarf lie over the balls. Motion is
 * computed from the times passed in, and no motion state is kept between frames.
 */
#include "snow/art/SnowmanArtwork.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "decorations/art/DecorationArtwork.h"
#include "platform/gfx/GraphicsContext.h"
#include "snow/SnowStack.h"

namespace quill::SnowArtwork {

namespace {

constexpr Rgba speckle{0.55, 0.69, 0.81, 0.21};
constexpr Rgba ink{0.12, 0.22, 0.34, 0.97};
constexpr Rgba nose{0.98, 0.52, 0.2, 1};

struct Ball {
    Point center;
    double radius;
};

// Open eyes are filled with the colour the caller has set, while sleepy eyes set their own stroke.
// Plain numbers such as the 1.7 width do not grow with the head; only the positions do.
void drawEyes(SnowmanStyle::Face face, const Ball& head, GraphicsContext& context) {
    const auto [hx, hy] = head.center;
    const double hr = head.radius;
    for (const double f : {-0.35, 0.35}) {
        if (face == SnowmanStyle::Face::sleepy) {
            context.setStrokeColor(ink);
            context.setLineWidth(1.1);
            context.strokeLine({hx + f * hr - 1.3, hy - 0.2 * hr}, {hx + f * hr + 1.3, hy - 0.2 * hr});
        } else {
            context.fillEllipse({hx + f * hr - 0.85, hy - 0.31 * hr, 1.7, 1.8});
        }
    }
}

void drawMouth(SnowmanStyle::Face face, const Ball& head, GraphicsContext& context) {
    const auto [hx, hy] = head.center;
    const double hr = head.radius;
    switch (face) {
        case SnowmanStyle::Face::surprised:
            context.setFillColor(ink);
            context.fillEllipse({hx - 1.2, hy + 0.32 * hr, 2.4, 3.2});
            break;
        case SnowmanStyle::Face::cheerful:
            context.setStrokeColor(ink);
            context.setLineWidth(0.9);
            context.moveTo({hx - 0.24 * hr, hy + 0.3 * hr});
            context.quadCurveTo({hx, hy + 0.6 * hr}, {hx + 0.24 * hr, hy + 0.3 * hr});
            context.strokePath();
            break;
        case SnowmanStyle::Face::sleepy:
            break;
    }
}

void drawScarf(const StackDrawing& stack, const Ball& head, double age, double time, double wind, bool animated,
               GraphicsContext& context) {
    const auto [hx, hy] = head.center;
    const double hr = head.radius;
    context.setFillColor(SnowmanStyle::color(stack.style.scarf));
    context.fillRoundedRect({hx - 0.75 * hr, hy + 0.58 * hr, 1.55 * hr, 0.37 * hr}, 1.6);

    const double x0 = hx + 0.47 * hr;
    const double top = hy + 0.73 * hr;
    const double half = 0.16 * hr;
    double extent = 1;
    double swing = 0;
    if (animated) {
        // The end unfurls during the first 0.35 s and swings with the wind, never against it.
        extent = std::min(2.1 * age + 0.26, 1.0);
        // Clamping passes NaN through, so it is caught first. Wind toward -x counts as none, 130
        // gives 0.5, and from about 218 on the gust stays at 0.84.
        const double gust = std::isnan(wind) ? 0 : std::clamp(wind / 260, 0.0, 0.84);
        // The factor runs between 0.6 and 1, so the swing keeps the sign of the gust; the id
        // shifts the phase from stack to stack.
        swing = (0.8 + 0.2 * std::sin(static_cast<double>(stack.id) + 7 * time)) * gust;
    }
    const double tipX = x0 + hr * swing;
    // A blown end also rises: at a swing of 0.5 the drop shrinks to 0.725 of its length.
    const double tipY = top + 0.84 * hr * extent * (1 - 0.55 * swing);
    context.moveTo({x0 - half, top});
    context.quadCurveTo({x0 - half, tipY}, {tipX - half, tipY});
    context.lineTo({tipX + half, tipY});
    context.quadCurveTo({x0 + half, tipY}, {x0 + half, top});
    context.closePath();
    context.fillPath();
}

void dress(const StackDrawing& stack, const Ball& middle, const Ball& head, double age, double time, double wind,
           bool animated, GraphicsContext& context) {
    const auto [hx, hy] = head.center;
    const double hr = head.radius;
    const auto [mx, my] = middle.center;
    const double mr = middle.radius;

    context.setFillColor(ink);
    drawEyes(stack.style.face, head, context);
    if (stack.style.hat) DecorationArtwork::drawHat(*stack.style.hat, {hx, hy - 0.85 * hr}, hr, context);
    drawMouth(stack.style.face, head, context);
    // The hat is drawn through the same context and may leave another fill colour, so ink is set
    // again for the buttons.
    context.setFillColor(ink);
    context.fillEllipse({mx - 0.75, my + 0.1 * mr, 1.5, 1.5});
    context.fillEllipse({mx - 0.75, my + 0.46 * mr, 1.5, 1.5});
    drawScarf(stack, head, age, time, wind, animated, context);

    const std::array<Point, 3> carrot{Point{hx - 0.5, hy - 0.3}, Point{hx + 0.64 * hr, hy + 0.2 * hr},
                                      Point{hx - 0.5, hy + 0.3 * hr}};
    context.setFillColor(nose);
    context.addPolygon(carrot);
    context.fillPath();
}

}  // namespace

const Gradient& ballGradient() {
    static const Gradient gradient{{0, {1, 1, 1, 1}}, {0.6, {0.9, 0.95, 1, 1}}, {1, {0.63, 0.77, 0.9, 1}}};
    return gradient;
}

void drawBall(Point center, double radius, double rotation, GraphicsContext& context) {
    const double r = radius;
    // A radius of zero or less draws nothing, which also keeps the division by 1.7 r below valid.
    if (!center.isFinite() || !std::isfinite(r) || !(r > 0) || !std::isfinite(rotation)) return;
    const auto [x, y] = center;
    // Ends the clip with this ball; otherwise the next ball of a stack would be cut to this one's
    // outline.
    GraphicsContext::StateGuard guard(context);
    context.addEllipse({x - r, y - 0.96 * r, 2 * r, 1.93 * r});
    context.clipToPath();
    context.drawRadialGradient(ballGradient(), {x - 0.36 * r, y - 0.39 * r}, 0, {x, y}, r,
                               GradientExtension::drawsAfterEnd);

    // A golden-angle spiral spreads the speckles evenly over the disc.
    const auto count = clampToInteger(1.7 * r, 0, 100'000);
    context.setFillColor(speckle);
    for (long long k = 0; k < count; ++k) {
        const double theta = 2.39996 * static_cast<double>(k) + rotation;
        // The square root gives each speckle the same share of area: with r = 20 the divisor is
        // 34, so k = 17 lies at 14.1, on the circle that holds half the disc.
        const double rho = r * std::sqrt(static_cast<double>(k) / (1.7 * r));
        context.fillEllipse({x + rho * std::cos(theta), y + rho * std::sin(theta), 0.85, 0.6});
    }
}

void drawStack(const StackDrawing& stack, Point base, double time, double wind, bool animated,
               GraphicsContext& context) {
    if (!base.isFinite() || stack.sizes.empty()) return;
    const double melt = std::isnan(stack.meltProgress) ? 0 : std::clamp(stack.meltProgress, 0.0, 1.0);
    GraphicsContext::StateGuard guard(context);
    // With the origin on the ground point, the scales below shrink the stack toward the ground and
    // leave its foot in place.
    context.translate(base.x, base.y);
    if (stack.style.body == SnowmanStyle::Body::tall) context.scale(0.92, 1.1);
    if (melt > 0) {
        // Slumps into its base and fades only at the very end.
        context.scale(1 - 0.54 * melt, 1 - 0.94 * melt);
        // Opaque until melt passes 11/12; at 0.95 the alpha is 0.6.
        context.setAlpha(std::min((1 - melt) * 12, 1.0));
    }

    if (!std::isfinite(time)) time = 0;
    // An unknown settling time counts as now, and one in the future gives age 0 as well.
    const double settledAt = std::isfinite(stack.settledAt) ? stack.settledAt : time;
    const double age = std::max(time - settledAt, 0.0);
    // Falls from 1 to 0 in the first half second, so both sines below die out by then.
    const double wobble = animated ? std::max(1 - 2 * age, 0.0) : 0;
    const double lean = stack.complete() ? 0.25 + 1.3 * wobble * std::sin(19 * age) : 0.25;
    const double squash = 2.8 * wobble * std::sin(25 * age);

    std::array<Ball, 3> balls{};
    // A longer list shows its lowest three balls, and since complete() wants exactly three, it
    // stays undressed.
    const std::size_t count = std::min<std::size_t>(stack.sizes.size(), balls.size());
    double floor = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double r = stack.sizes[i];
        Point center{static_cast<double>(i) * lean, floor - r};
        if (i + 1 == count) center.y -= squash;
        balls[i] = {center, r};
        drawBall(center, r, 0, context);
        // Less than the ball's full height, so the balls overlap: one of radius 10 reaches 19.6
        // above its floor, and the next floor lies at 18.6.
        floor -= 1.86 * r;
    }
    if (stack.complete()) dress(stack, balls[1], balls[2], age, time, wind, animated, context);
}

void drawStack(const SnowStack& stack, Point base, double time, double wind, bool animated, GraphicsContext& context) {
    const StackDrawing drawing{stack.id, stack.sizes, stack.settledAt, stack.style, stack.meltProgress()};
    drawStack(drawing, base, time, wind, animated, context);
}

}  // namespace quill::SnowArtwork
