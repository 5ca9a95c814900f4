// One frame of the decorations-only layer of a 1920 x 1080 screen: 30 decorations of every kind
// (the light strings twinkling, everything swaying in the wind, a candle flickering, a globe
// being shaken, one item selected while editing), drawn into an image the way a decoration
// window is painted: whole, and only what changed from one frame to the next.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "decorations/DecorationScene.h"
#include "snow/SnowScene.h"
#include "snow/art/SnowCanvas.h"

namespace {

using namespace quill;

const Rect screen{0, 0, 1920, 1080};

// The screen with its 30 decorations, half a minute into a windy night; nothing when they could
// not all be placed.
std::unique_ptr<SnowScene> decoratedScreen() {
    auto owned = std::make_unique<SnowScene>(81);
    SnowScene& scene = *owned;
    SnowOptions options(0.5, 0.62, false, false);
    options.christmas = true;
    scene.setOptions(options);
    scene.setDisplays({screen});
    DecorationScene& decorations = scene.decorations();
    std::optional<Uuid> globe;
    for (int i = 0; i < DecorationScene::limit; ++i) {
        const DecorationKind kind = allDecorationKinds[static_cast<std::size_t>(i) % allDecorationKinds.size()];
        const auto id = decorations.place(kind, 0, std::nullopt, scene.displays());
        if (!id) return nullptr;
        decorations.update(*id, [](DecorationItem& item) { item.twinkles = true; });
        if (kind == DecorationKind::snowGlobe) globe = id;
    }
    for (int i = 0; i < 30 * 60; ++i) scene.advance(1.0 / 60);
    if (globe) decorations.activateGlobe(*globe);
    decorations.setMouseInteraction(true);
    decorations.setSelectedID(decorations.items().front().id);
    return owned;
}

void BM_DecorationLayer(benchmark::State& state) {
    const auto owned = decoratedScreen();
    if (!owned) {
        state.SkipWithError("the decorations could not be placed");
        return;
    }
    const SnowScene& scene = *owned;
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    SnowCanvas canvas(scene, screen);
    canvas.decorationsOnly = true;
    for (auto _ : state) {
        QPainter painter(&image);
        canvas.draw(&painter, screen.size);
    }
    state.counters["decorations"] = static_cast<double>(scene.decorations().items().size());
}
BENCHMARK(BM_DecorationLayer)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same screen frame after frame at the drifting rate, as a decoration window draws it: only
// the rectangles that changed, into the picture it keeps.
void BM_DecorationLayerChanges(benchmark::State& state) {
    const auto owned = decoratedScreen();
    if (!owned) {
        state.SkipWithError("the decorations could not be placed");
        return;
    }
    SnowScene& scene = *owned;
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    SnowCanvas canvas(scene, screen);
    canvas.decorationsOnly = true;
    double area = 0;
    for (auto _ : state) {
        scene.advance(1.0 / 30);
        const SnowCanvas::Changes changes = canvas.takeChanges(screen.size);
        QPainter painter(&image);
        canvas.draw(&painter, screen.size, changes);
        for (const Rect& r : changes.shown(screen.size)) area += r.width() * r.height();
    }
    state.counters["shownShare"] =
        benchmark::Counter(area / (screen.width() * screen.height()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DecorationLayerChanges)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
