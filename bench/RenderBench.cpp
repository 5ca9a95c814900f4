// One frame of the full snow layer of a 1920 x 1080 screen: twelve overlapping windows with full
// beds, 1080 flakes and two snowmen, drawn into an image the way a snow window is painted.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "../tools/SampleDesktop.h"
#include "snow/SnowScene.h"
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

void BM_RenderFullLayer(benchmark::State& state) {
    SnowScene scene(81);
    scene.setOptions(SnowOptions(1, 0.62, true, true));
    // Two mirrored screens: their flakes together fill one frame with the 1080 the scene allows.
    scene.setDisplays({screen, screen});
    scene.setLedges(twelveWindows());
    for (int i = 0; i < 30 * 60; ++i) scene.advance(1.0 / 60);
    // Two snowmen rolled and stacked by the pointer from full beds, the second in a top hat; then
    // the beds are filled again and the snowmen have stopped wobbling.
    sample::fillBeds(scene, 1);
    const auto first = sample::buildSnowman(scene, 1000, 200, {16, 12, 8.5});
    const auto second = sample::buildSnowman(scene, 1001, 300, {16, 12, 8.5});
    if (!first || !second) {
        state.SkipWithError("the snowmen could not be built");
        return;
    }
    SnowmanStyle hatted = SnowmanStyle::classic;
    hatted.hat = SnowmanStyle::Hat::topHat;
    scene.styleSnowman(*second, hatted);
    // Long enough for the rolling spray to have melted away.
    for (int i = 0; i < 2 * 60; ++i) scene.advance(1.0 / 60);
    sample::fillBeds(scene, 1);

    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const SnowCanvas canvas(scene, screen);
    for (auto _ : state) {
        QPainter painter(&image);
        canvas.draw(&painter, screen.size);
    }
    state.counters["flakes"] = static_cast<double>(scene.flakes().size());
    state.counters["snowmen"] = static_cast<double>(scene.stacks().size());
}
BENCHMARK(BM_RenderFullLayer)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
