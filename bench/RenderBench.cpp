// One frame of the full snow layer of a 1920 x 1080 screen: twelve overlapping windows with full
// beds, 1080 flakes and two snowmen, drawn into an image the way a snow window is painted.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "platform/gfx/GraphicsContext.h"
#include "snow/SnowScene.h"
#include "snow/art/SnowArtwork.h"
#include "snow/art/SnowCanvas.h"

namespace {

using namespace quill;

const Rect screen{0, 0, 1920, 1080};

std::vector<Ledge> twelveWindows() {
    const std::vector<Rect> usable{{0, 25, 1920, 1055}};
    const std::vector<Rect> frames{
        {80, 90, 620, 420},   {760, 60, 540, 380},   {1340, 120, 500, 460}, {40, 560, 700, 380},
        {820, 500, 460, 300}, {1320, 640, 560, 340}, {300, 300, 420, 260},  {1000, 260, 380, 220},
        {560, 820, 520, 200}, {1500, 420, 300, 180}, {200, 160, 260, 140},  {1180, 860, 640, 180},
    };
    std::vector<Ledge> ledges;
    std::vector<Rect> inFront;
    LedgeID id = 1000;
    for (const Rect& frame : frames) {
        Ledge l;
        l.id = id++;
        l.frame = frame;
        l.visible = Ledge::windowTopSpans(frame, usable, inFront);
        for (const Rect& r : inFront) {
            if (r.intersects({frame.minX(), frame.minY() - 90, frame.width(), 104})) l.occluders.push_back(r);
        }
        l.capAreas = usable;
        ledges.push_back(l);
        inFront.push_back(frame);
    }
    return ledges;
}

SnowStack snowman(int id, LedgeID ledge, double x, SnowmanStyle style) {
    SnowStack stack;
    stack.id = id;
    stack.ledge = ledge;
    stack.x = x;
    stack.sizes = {16, 12, 8.5};
    stack.settledAt = -10;
    stack.style = style;
    return stack;
}

void BM_RenderFullLayer(benchmark::State& state) {
    SnowScene scene(81);
    scene.setOptions(SnowOptions(1, 0.62, true, true));
    // Two mirrored screens: their flakes together fill one frame with the 1080 the scene allows.
    scene.setDisplays({screen, screen});
    scene.setLedges(twelveWindows());
    for (int i = 0; i < 30 * 60; ++i) scene.advance(1.0 / 60);
    for (auto& [id, bed] : scene.editPowder()) {
        for (int i = 0; i < bed.count(); ++i) bed.levels[static_cast<std::size_t>(i)] = Powder::capacity(i);
    }
    SnowmanStyle hatted = SnowmanStyle::classic;
    hatted.hat = SnowmanStyle::Hat::topHat;
    const std::vector<SnowStack> snowmen{snowman(1, 1000, 200, SnowmanStyle::classic), snowman(2, 1001, 300, hatted)};

    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const SnowCanvas canvas(scene, screen);
    const Rect cull = screen.insetBy(-SnowArtwork::cullMarginX, -SnowArtwork::cullMarginY);
    for (auto _ : state) {
        QPainter painter(&image);
        canvas.draw(&painter, screen.size);
        // The scene holds no snowmen until Snow Play builds them; they are drawn as the layer would.
        GraphicsContext context(painter);
        for (const SnowStack& stack : snowmen) SnowArtwork::drawStandingStack(scene, stack, cull, context);
    }
    state.counters["flakes"] = static_cast<double>(scene.flakes().size());
}
BENCHMARK(BM_RenderFullLayer)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
