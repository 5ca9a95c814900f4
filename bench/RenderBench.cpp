// One frame of the full snow layer of a 1920 x 1080 screen: twelve overlapping windows with full
// beds, 1080 flakes and two snowmen, drawn into an image the way a snow window is painted.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <memory>
#include <vector>

#include "../tools/SampleDesktop.h"
#include "christmas/ChristmasAction.h"
#include "christmas/ChristmasScene.h"
#include "christmas/art/ChristmasArtwork.h"
#include "platform/gfx/GraphicsContext.h"
#include "snow/SnowScene.h"
#include "snow/art/FlakeSprites.h"
#include "snow/art/SnowCanvas.h"

namespace {

using namespace quill;

const Rect screen{0, 0, 1920, 1080};

using sample::twelveWindows;

// The screen after half a minute of heavy snow, with two snowmen; nothing when they could not be built.
std::unique_ptr<SnowScene> busyScreen(const SnowOptions& options = SnowOptions(1, 0.62, true, true)) {
    auto owned = std::make_unique<SnowScene>(81);
    SnowScene& scene = *owned;
    scene.setOptions(options);
    // Two mirrored screens: their flakes together fill one frame with the 1080 the scene allows.
    scene.setDisplays({screen, screen});
    scene.setLedges(twelveWindows());
    for (int i = 0; i < 30 * 60; ++i) scene.advance(1.0 / 60);
    // Two snowmen rolled and stacked by the pointer from full beds, the second in a top hat; then
    // the beds are filled again and the snowmen have stopped wobbling.
    sample::fillBeds(scene, 1);
    const auto first = sample::buildSnowman(scene, 1000, 200, {16, 12, 8.5});
    const auto second = sample::buildSnowman(scene, 1001, 300, {16, 12, 8.5});
    if (!first || !second) return nullptr;
    SnowmanStyle hatted = SnowmanStyle::classic;
    hatted.hat = SnowmanStyle::Hat::topHat;
    scene.styleSnowman(*second, hatted);
    // Long enough for the rolling spray to have melted away.
    for (int i = 0; i < 2 * 60; ++i) scene.advance(1.0 / 60);
    sample::fillBeds(scene, 1);
    return owned;
}

// The same screen in Christmas mode.
std::unique_ptr<SnowScene> christmasScreen() {
    auto owned = busyScreen();
    if (owned) {
        SnowOptions options = owned->options();
        options.christmas = true;
        owned->setOptions(options);
    }
    return owned;
}

void BM_RenderFullLayer(benchmark::State& state) {
    const auto owned = busyScreen();
    if (!owned) {
        state.SkipWithError("the snowmen could not be built");
        return;
    }
    const SnowScene& scene = *owned;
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

// Frame after frame of the same screen as the snow keeps falling: the scene advances, then either
// the whole layer is redrawn (first argument 0) or only what changed, into the pixels kept from the
// last frame (1). The second argument picks the snow: heavy (-1) or a preset by index.
void BM_RenderFrames(benchmark::State& state) {
    const auto preset = state.range(1);
    const auto owned =
        preset < 0 ? busyScreen() : busyScreen(SnowOptions(1, 0, true, true).applyingPreset(static_cast<int>(preset)));
    if (!owned) {
        state.SkipWithError("the snowmen could not be built");
        return;
    }
    SnowScene& scene = *owned;
    const bool incremental = state.range(0) == 1;
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    SnowCanvas canvas(scene, screen);
    double area = 0, shown = 0, shownArea = 0, changedArea = 0;
    for (auto _ : state) {
        scene.advance(1.0 / 60);
        QPainter painter(&image);
        if (incremental) {
            const SnowCanvas::Changes changes = canvas.takeChanges(screen.size);
            for (const Rect& r : changes.all()) area += r.width() * r.height();
            for (const Rect& r : changes.changed) changedArea += r.width() * r.height();
            canvas.draw(&painter, screen.size, changes);
            // What a window would put on screen.
            for (const Rect& r : changes.shown(screen.size)) {
                ++shown;
                shownArea += r.width() * r.height();
            }
        } else {
            canvas.draw(&painter, screen.size);
            area += screen.width() * screen.height();
        }
    }
    state.counters["repainted"] =
        benchmark::Counter(area / (screen.width() * screen.height()), benchmark::Counter::kAvgIterations);
    state.counters["flakes"] = static_cast<double>(scene.flakes().size());
    if (incremental) {
        state.counters["shownRects"] = benchmark::Counter(shown, benchmark::Counter::kAvgIterations);
        // The places of what changed, old and new, each counted: what the shown rectangles hold.
        state.counters["changed"] =
            benchmark::Counter(changedArea / (screen.width() * screen.height()), benchmark::Counter::kAvgIterations);
        state.counters["shown"] =
            benchmark::Counter(shownArea / (screen.width() * screen.height()), benchmark::Counter::kAvgIterations);
    }
    state.counters["sprites"] = static_cast<double>(FlakeSprites::keptCount());
    // The kept coverage alone; each sprite costs some 100 bytes more in the store.
    state.counters["spriteKB"] = static_cast<double>(FlakeSprites::keptBytes()) / 1024;
}
BENCHMARK(BM_RenderFrames)->Args({0, -1})->Args({1, -1})->Args({1, 1})->Unit(benchmark::kMillisecond);

}  // namespace

// The same full layer with Christmas mode on, without (argument 0) and with (argument 1) a flight and
// a delivery crossing the screen at 5.2 s: the string lighting up while the present falls.
void BM_RenderFullLayerChristmas(benchmark::State& state) {
    const auto owned = christmasScreen();
    if (!owned) {
        state.SkipWithError("the snowmen could not be built");
        return;
    }
    SnowScene& scene = *owned;
    const SnowOptions& options = scene.options();
    ChristmasScene christmas;
    if (state.range(0) == 1) {
        christmas.command(ChristmasAction::delivery(), screen, true);
        christmas.advance(5.2, options, true, screen);
    }
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const SnowCanvas canvas(scene, screen);
    for (auto _ : state) {
        QPainter painter(&image);
        canvas.draw(&painter, screen.size);
        GraphicsContext context(painter);
        ChristmasArtwork::render(
            christmas, true, [&](const Rect& d) { return scene.deliveryLanding(d); }, context, screen);
    }
}
BENCHMARK(BM_RenderFullLayerChristmas)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The Christmas layer alone of the same flight and delivery, over an empty screen.
void BM_RenderChristmasLayer(benchmark::State& state) {
    SnowOptions options;
    options.christmas = true;
    ChristmasScene christmas;
    christmas.command(ChristmasAction::delivery(), screen, true);
    christmas.advance(5.2, options, true, screen);
    const auto landing = [](const Rect& d) { return Point{d.maxX() - 94, d.maxY() - 88}; };
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (auto _ : state) {
        QPainter painter(&image);
        GraphicsContext context(painter);
        ChristmasArtwork::render(christmas, true, landing, context, screen);
    }
}
BENCHMARK(BM_RenderChristmasLayer)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The full heavy layer in Christmas mode as the snow window draws it, the Christmas layer coming
// from the scene itself, 5.2 s after what the argument asks for: nothing Christmas (0); a delivery,
// the sleigh crossing, the string lighting up and the present falling (1); the same with the
// snowplow (2) or the excavator (3) at work on a window. The scene runs the same 5.2 s each time.
void BM_RenderFullLayerChristmasVehicles(benchmark::State& state) {
    const auto owned = christmasScreen();
    if (!owned) {
        state.SkipWithError("the snowmen could not be built");
        return;
    }
    SnowScene& scene = *owned;
    const auto what = state.range(0);
    if (what >= 2) {
        const ChristmasTool tool = what == 2 ? ChristmasTool::plow : ChristmasTool::excavator;
        const bool working = std::ranges::any_of(scene.ledges(), [&](const Ledge& l) {
            return scene.playChristmas(ChristmasAction::automatic(tool), l.id, std::nullopt);
        });
        if (!working) {
            state.SkipWithError("the vehicle could not start");
            return;
        }
    }
    if (what >= 1 && !scene.playChristmas(ChristmasAction::delivery(), std::nullopt, screen)) {
        state.SkipWithError("the delivery could not start");
        return;
    }
    for (int i = 0; i < 312; ++i) scene.advance(1.0 / 60);
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const SnowCanvas canvas(scene, screen);
    for (auto _ : state) {
        QPainter painter(&image);
        canvas.draw(&painter, screen.size);
    }
    state.counters["flight"] = scene.christmas().flight() ? 1 : 0;
    state.counters["vehicleShown"] = ChristmasArtwork::vehicleArea(scene) ? 1 : 0;
    // The plow pushes snow off its window: clumps the snow layer draws too.
    state.counters["spills"] = static_cast<double>(scene.powderSpills().size());
}
BENCHMARK(BM_RenderFullLayerChristmasVehicles)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The vehicle's picture alone, on its window of the same busy screen: the plow (0) or the
// excavator (1), digging.
void BM_RenderVehicle(benchmark::State& state) {
    const auto owned = christmasScreen();
    if (!owned) {
        state.SkipWithError("the snowmen could not be built");
        return;
    }
    SnowScene& scene = *owned;
    const ChristmasTool tool = state.range(0) == 0 ? ChristmasTool::plow : ChristmasTool::excavator;
    std::ranges::any_of(scene.ledges(), [&](const Ledge& l) {
        return scene.playChristmas(ChristmasAction::automatic(tool), l.id, std::nullopt);
    });
    for (int i = 0; i < 312; ++i) scene.advance(1.0 / 60);
    if (!ChristmasArtwork::vehicleArea(scene)) {
        state.SkipWithError("no vehicle shows");
        return;
    }
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (auto _ : state) {
        QPainter painter(&image);
        GraphicsContext context(painter);
        ChristmasArtwork::drawVehicle(scene, context, screen);
    }
}
BENCHMARK(BM_RenderVehicle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
