// One display frame of the snow world on a busy desktop: a 1920 x 1080 screen, twelve windows,
// heavy snow (intensity 0.92, wind 0.62), after a minute of snowfall.
#include <benchmark/benchmark.h>

#include <vector>

#include "snow/SnowScene.h"

namespace {

using namespace quill;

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

void BM_SnowSceneAdvanceFrame(benchmark::State& state) {
    SnowScene scene(81);
    scene.setOptions(SnowOptions(0.92, 0.62, true, true));
    scene.setDisplays({{0, 0, 1920, 1080}});
    scene.setLedges(twelveWindows());
    for (int i = 0; i < 60 * 60; ++i) scene.advance(1.0 / 60);

    for (auto _ : state) {
        scene.advance(1.0 / 60);
        benchmark::DoNotOptimize(scene.flakes().data());
    }
    state.counters["flakes"] = static_cast<double>(scene.flakes().size());
}

BENCHMARK(BM_SnowSceneAdvanceFrame)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace
