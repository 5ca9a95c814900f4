// One display frame of the snow world on a busy desktop: a 1920 x 1080 screen, twelve windows,
// heavy snow (intensity 0.92, wind 0.62), after a minute of snowfall; and the same during a
// fast window drag.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "../tools/SampleDesktop.h"
#include "snow/SnowScene.h"

namespace {

using namespace quill;

using sample::busyWindowLedges;
using sample::twelveFrames;
using sample::twelveWindows;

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

// One frame while a window is dragged fast over the same busy desktop: a window sample every
// frame (as while the button is held) and one step, with full beds, so the dragged window sheds
// clumps that fly and land on the windows below. The windows take turns: each is dragged
// 80 pt right and back at 480 pt/s over 20 frames, its bed filled again before its turn.
void BM_SnowSceneAdvanceDuringWindowDrag(benchmark::State& state) {
    constexpr int turn = 20;
    constexpr double step = 8;
    std::vector<std::vector<Ledge>> samples;  // per window and frame of its turn
    for (std::size_t w = 0; w < twelveFrames().size(); ++w) {
        for (int f = 0; f < turn; ++f) {
            std::vector<Rect> frames = twelveFrames();
            const int out = f < turn / 2 ? f + 1 : turn - 1 - f;
            frames[w] = frames[w].offsetBy(step * out, 0);
            samples.push_back(busyWindowLedges(frames));
        }
    }

    SnowScene scene(81);
    scene.setOptions(SnowOptions(0.92, 0.62, true, true));
    scene.setDisplays({{0, 0, 1920, 1080}});
    scene.setLedges(twelveWindows());
    for (int i = 0; i < 60 * 60; ++i) scene.advance(1.0 / 60);
    for (const Ledge& l : scene.ledges()) scene.seedPowder(l.id, 12);

    std::size_t frame = 0;
    double spills = 0;
    for (auto _ : state) {
        if (frame % turn == 0) {
            state.PauseTiming();
            scene.seedPowder(scene.ledges()[(frame / turn) % twelveFrames().size()].id, 12);
            state.ResumeTiming();
        }
        scene.setLedges(samples[frame % samples.size()], 1.0 / 60);
        scene.advance(1.0 / 60);
        spills += static_cast<double>(scene.powderSpills().size());
        ++frame;
        benchmark::DoNotOptimize(scene.powderSpills().data());
    }
    state.counters["spills"] = spills / static_cast<double>(std::max<std::size_t>(frame, 1));
    state.counters["flakes"] = static_cast<double>(scene.flakes().size());
}

BENCHMARK(BM_SnowSceneAdvanceDuringWindowDrag)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// One frame of the busy desktop in Christmas mode with a vehicle at work on a snowed-in window:
// argument 0 runs the snowplow, 1 the excavator. Beds are topped up so the vehicle never runs
// out of snow.
void BM_SnowSceneAdvanceWithVehicle(benchmark::State& state) {
    SnowScene scene(81);
    SnowOptions options(0.92, 0.62, true, true);
    options.christmas = true;
    scene.setOptions(options);
    scene.setDisplays({{0, 0, 1920, 1080}});
    scene.setLedges(twelveWindows());
    for (int i = 0; i < 60 * 60; ++i) scene.advance(1.0 / 60);
    const ChristmasTool tool = state.range(0) == 0 ? ChristmasTool::plow : ChristmasTool::excavator;
    LedgeID target = 0;
    for (const Ledge& l : scene.ledges()) {
        scene.seedPowder(l.id, 6);
        if (!target && scene.playChristmas(ChristmasAction::automatic(tool), l.id, std::nullopt)) target = l.id;
    }

    int frame = 0;
    for (auto _ : state) {
        if (++frame % 240 == 0) {
            state.PauseTiming();
            scene.seedPowder(target, 6);
            state.ResumeTiming();
        }
        scene.advance(1.0 / 60);
        benchmark::DoNotOptimize(scene.christmas().vehicle());
    }
    state.counters["working"] = scene.christmas().vehicle() ? 1 : 0;
}

BENCHMARK(BM_SnowSceneAdvanceWithVehicle)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace
