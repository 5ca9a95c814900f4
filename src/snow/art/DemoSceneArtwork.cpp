/*
 * Builds the demonstration scene and paints its backdrop and sample window. The scene gets its
 * display, then its ledge, then a bed of seeded powder, in that order because the seeding looks
 * the bed up by ledge id. The painting works in fixed design coordinates; only the window is
 * mapped from its design place to the rectangle asked for.
 */
#include "snow/art/DemoSceneArtwork.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/gfx/GraphicsContext.h"
#include "snow/SnowRandom.h"
#include "snow/SnowScene.h"

namespace quill::DemoScene {

namespace {

// The window artwork is designed at the sample window's own place in the 720 × 390 world.
const Rect& designWindow = desktopWindow;

// Built once, on first use, and shared by later calls.
const Gradient& sky() {
    static const Gradient gradient{{0, {0.036, 0.072, 0.16, 1}}, {1, {0.16, 0.31, 0.46, 1}}};
    return gradient;
}

struct WindowStyle {
    Rgba body;
    Rgba separator;
    Rgba bars;
};

constexpr WindowStyle darkWindow{{0.064, 0.11, 0.19, 0.97}, {0.29, 0.29, 0.29, 0.55}, {0.18, 0.29, 0.43, 0.83}};
constexpr WindowStyle lightWindow{{0.89, 0.92, 0.96, 1}, {0.68, 0.68, 0.68, 1}, {0.67, 0.73, 0.8, 0.83}};

// An uneven layer about 0.79 × amount deep that rises and falls every dozen cells, never above a
// cell's capacity. The scene offers no seeding of its own yet, so the noise comes from a generator
// of the demonstration's own seed.
void seedPowder(SnowScene& scene, LedgeID id, double amount) {
    const auto it = scene.editPowder().find(id);
    // Without a bed for this ledge the seeding does nothing and reports nothing.
    if (it == scene.editPowder().end()) return;
    // A fresh generator for each call makes the noise repeat exactly.
    SnowRandom random{seed};
    std::vector<double>& levels = it->second.levels;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double noise = random.uniform(-0.7, 0.7);
        const int cell = static_cast<int>(i);
        // With an amount of 6, cell 0 has a base of 0.79 × 6 = 4.74, so the noise puts it between
        // 4.04 and 5.44 before the capacity limit. The inner maximum keeps small amounts from
        // going negative.
        levels[i] =
            std::min(std::max((0.79 + 0.2 * std::sin(0.53 * cell)) * amount + noise, 0.0), Powder::capacity(cell));
    }
}

}  // namespace

std::unique_ptr<SnowScene> scene(double powderDepth) {
    auto demo = std::make_unique<SnowScene>(seed);
    demo->setDisplays({frame});
    Ledge ledge;
    ledge.id = 1;
    ledge.frame = desktopWindow;
    // The open stretch runs from 130 to 590.
    ledge.visible = {{desktopWindow.minX() + 15, desktopWindow.maxX() - 15}};
    demo->setLedges({ledge});
    seedPowder(*demo, ledge.id, powderDepth);
    return demo;
}

void background(GraphicsContext& context, const Rect& frame, const Rect& window, bool drawSampleWindow) {
    if (!frame.isFinite()) return;
    GraphicsContext::StateGuard guard(context);
    // The gradient's end follows the frame's size, while the moon and hills below keep their fixed
    // coordinates.
    context.drawLinearGradient(sky(), {0, 0}, {frame.width(), frame.height()}, GradientExtension::none);

    context.setFillColor({0.7, 0.83, 0.96, 0.91});
    context.fillEllipse({558, 52, 37, 37});

    // The last two points run along the bottom edge and close the silhouette into a filled shape.
    static constexpr std::array<Point, 9> farHills{
        {{0, 220}, {88, 113}, {200, 234}, {378, 106}, {505, 217}, {644, 127}, {720, 193}, {720, 390}, {0, 390}}};
    context.setFillColor({0.19, 0.32, 0.48, 0.88});
    context.addPolygon(farHills);
    context.fillPath();

    // Painted after the far hills so that it overlaps them.
    static constexpr std::array<Point, 8> nearHills{
        {{0, 276}, {99, 172}, {241, 244}, {434, 149}, {560, 242}, {720, 209}, {720, 390}, {0, 390}}};
    context.setFillColor({0.26, 0.39, 0.58, 0.88});
    context.addPolygon(nearHills);
    context.fillPath();

    if (drawSampleWindow) drawWindow(context, window, false);
}

void drawWindow(GraphicsContext& context, const Rect& frame, bool light) {
    if (!frame.isFinite()) return;
    const WindowStyle& style = light ? lightWindow : darkWindow;
    GraphicsContext::StateGuard guard(context);
    // The transforms act on a point in reverse order: it is moved to the design window's origin,
    // scaled, then moved to the frame. In a frame of 245 × 77.5 at the origin, the dot corner
    // (133, 204) becomes (18, 14) and then (9, 7).
    context.translate(frame.minX(), frame.minY());
    context.scale(frame.width() / designWindow.size.width, frame.height() / designWindow.size.height);
    context.translate(-designWindow.origin.x, -designWindow.origin.y);

    context.setFillColor(style.body);
    context.fillRoundedRect(designWindow, 13);
    context.setFillColor(style.separator);
    // Spans 116 to 604, one point inside each side of the body.
    context.fillRect({116, 225, 488, 1});

    struct Dot {
        double x;
        Rgba color;
    };
    for (const Dot& dot :
         {Dot{133, {0.91, 0.39, 0.43, 1}}, Dot{151, {0.94, 0.71, 0.36, 1}}, Dot{169, {0.4, 0.75, 0.62, 1}}}) {
        context.setFillColor(dot.color);
        context.fillEllipse({dot.x, 204, 8, 8});
    }

    struct Bar {
        double y;
        double width;
    };
    context.setFillColor(style.bars);
    for (const Bar& bar : {Bar{243, 277}, Bar{268, 236}, Bar{293, 195}}) {
        context.fillRoundedRect({141, bar.y, bar.width, 7}, 3);
    }
}

}  // namespace quill::DemoScene
