/*
 * Draws a small resting picture of one decoration kind, fitted to a given size and centred in it.
 * The light string has a picture of its own, laid out in designSize units; the other kinds go
 * through DecorationArtwork with a default item. Both ways scale evenly by the tighter of width
 * and height, and draw nothing when no positive scale is left.
 */
#include "decorations/art/DecorationThumbnail.h"

#include <algorithm>
#include <array>

#include "decorations/DecorationItem.h"
#include "decorations/art/DecorationArtwork.h"
#include "platform/gfx/GraphicsContext.h"

namespace quill {

namespace {

DecorationItem defaultItem(DecorationKind kind) { return DecorationItem{.kind = kind}; }

}  // namespace

namespace DecorationThumbnail {

// Leaves 4 of the width and 6 of the height free, then takes 0.9 of what fits. A box of 50 by 60
// in a cell of 64 by 66 allows 1.2 and 1, so the scale is 0.9. A cell narrower than 4 gives a
// negative scale, which draw() must refuse.
Placement placement(DecorationKind kind, const Size& size) {
    const Rect box = DecorationArtwork::bounds(defaultItem(kind), {0, 0});
    const double s = 0.9 * std::min((size.width - 4) / box.width(), (size.height - 6) / box.height());
    return {s, {box.midX(), box.midY()}};
}

void draw(DecorationKind kind, const Size& size, GraphicsContext& context) {
    if (kind == DecorationKind::lights) {
        ChristmasLightsThumbnailArtwork::draw(context, size);
        return;
    }
    const Placement p = placement(kind, size);
    // A cell too small to hold anything draws nothing rather than a mirrored picture.
    if (!(p.scale > 0)) return;
    GraphicsContext::StateGuard guard(context);
    // Read from the last step to the first: the box's centre moves to the origin, is scaled there,
    // and lands in the middle of the cell.
    context.translate(size.width / 2, size.height / 2);
    context.scale(p.scale, p.scale);
    context.translate(-p.boxCenter.x, -p.boxCenter.y);
    DecorationArtwork::draw(defaultItem(kind), {0, 0}, 0, 0, false, 0, false, context);
}

}  // namespace DecorationThumbnail

namespace ChristmasLightsThumbnailArtwork {

namespace {

constexpr Rgba white(double alpha) { return {1, 1, 1, alpha}; }

const Gradient& glowOf(const Rgba& c) {
    // One glow per bulb colour, made once.
    static const Gradient red{{0, {0.96, 0.24, 0.27, 0.3}}, {1, {0.96, 0.24, 0.27, 0}}};
    static const Gradient amber{{0, {1, 0.72, 0.18, 0.3}}, {1, {1, 0.72, 0.18, 0}}};
    static const Gradient warm{{0, {1, 0.95, 0.73, 0.3}}, {1, {1, 0.95, 0.73, 0}}};
    return c.red < 1 ? red : c.blue > 0.5 ? warm : amber;
}

const Gradient& sheen() {
    static const Gradient gradient{{0, white(0.55)}, {0.45, white(0)}, {1, {0, 0, 0, 0.13}}};
    return gradient;
}

void bodyPath(GraphicsContext& context) {
    context.moveTo({-2.5, 5});
    context.lineTo({2.5, 5});
    context.cubicCurveTo({9, 13}, {5, 21}, {0, 22});
    context.cubicCurveTo({-5, 21}, {-9, 13}, {-2.5, 5});
    context.closePath();
}

}  // namespace

void draw(GraphicsContext& context, const Size& size) {
    GraphicsContext::StateGuard guard(context);
    const double s = std::min(size.width / designSize.width, size.height / designSize.height);
    // Written as a negation so that a scale that is not a number is refused as well.
    if (!(s > 0)) return;
    context.translate((size.width - designSize.width * s) / 2, (size.height - designSize.height * s) / 2);
    context.scale(s, s);
    context.setLineCap(LineCap::round);

    const auto wire = [&] {
        context.moveTo({5, 9});
        context.quadCurveTo({48, 25}, {91, 9});
    };
    // The same curve twice, wide and dark and then thin and light, gives the wire a highlight
    // along its middle.
    context.setLineWidth(3);
    context.setStrokeColor({0.13, 0.25, 0.19, 1});
    wire();
    context.strokePath();
    context.setLineWidth(1.2);
    context.setStrokeColor({0.43, 0.64, 0.45, 1});
    wire();
    context.strokePath();

    static constexpr std::array<Rgba, 5> colors{Rgba{0.96, 0.24, 0.27, 1}, Rgba{1, 0.72, 0.18, 1},
                                                Rgba{1, 0.95, 0.73, 1}, Rgba{1, 0.72, 0.18, 1},
                                                Rgba{0.96, 0.24, 0.27, 1}};
    for (int i = 0; i < 5; ++i) {
        const double t = (i + 1) / 6.0;
        const Rgba& color = colors[static_cast<std::size_t>(i)];
        GraphicsContext::StateGuard bulb(context);
        // This is the wire's own curve worked out at t, so each bulb hangs exactly on it: the
        // middle one, t = 0.5, at (48, 17). The turn after it runs from -0.12 to 0.12 radians.
        context.translate(5 + 86 * t, 9 + 32 * t * (1 - t));
        context.rotate((t - 0.5) * 0.36);
        context.drawRadialGradient(glowOf(color), {0, 12}, 1, {0, 12}, 14, GradientExtension::none);
        context.setLineWidth(2);
        context.setStrokeColor({0.2, 0.39, 0.27, 1});
        context.strokeLine({0, 0}, {0, 4});
        bodyPath(context);
        context.setFillColor(color);
        context.setLineWidth(0.8);
        context.setStrokeColor({0.2, 0.26, 0.22, 0.85});
        context.fillAndStrokePath();
        {
            // The clip has a guard of its own, or the shine and socket below would be cut to the
            // bulb's outline too.
            GraphicsContext::StateGuard clip(context);
            bodyPath(context);
            context.clipToPath();
            context.drawLinearGradient(sheen(), {-5, 9}, {6, 16}, GradientExtension::none);
        }
        context.setFillColor({1, 0.99, 0.89, 0.85});
        context.fillEllipse({-3.5, 8, 2.3, 5.5});
        context.setFillColor({0.16, 0.32, 0.22, 1});
        context.fillRect({-3.5, 3.4, 7, 3.2});
    }
}

}  // namespace ChristmasLightsThumbnailArtwork

}  // namespace quill
