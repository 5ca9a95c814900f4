/*
 * Picks out the decorations of one layer that show in an area, and paints them. A single traversal
 * does the filtering, placing and wind, and hands each result to a callback; both drawing
 * overloads go through it and add only the clip and the paint call. The studio preview first
 * paints one of two backdrops, then the desktop layer, then the companions on top.
 */
#include "snow/art/DecorationLayerArtwork.h"

#include <algorithm>
#include <cmath>

#include "decorations/DecorationScene.h"
#include "decorations/art/CompanionArtwork.h"
#include "decorations/art/DecorationArtwork.h"
#include "platform/gfx/GraphicsContext.h"
#include "snow/SnowScene.h"
#include "snow/art/DemoSceneArtwork.h"
#include "snow/art/SnowArtwork.h"

namespace quill::SnowArtwork {

// The record passed to `visit` borrows its data: the item and occluders belong to the scene, and
// the clip points to a local of the loop. A visitor that needs them after it returns must copy
// them.
void forEachShownDecoration(const SnowScene& scene, bool desktopOnly, const Rect& cull,
                            const std::function<void(const PlacedDecoration&)>& visit) {
    if (!scene.options().christmas) return;
    const DecorationScene& decorations = scene.decorations();
    const auto& items = decorations.items();
    if (items.empty()) return;
    // Window items follow a window being dragged: they are placed on the presented ledges.
    const WindowFrames windows = desktopOnly ? WindowFrames{} : scene.windowFrames(true);
    const auto& displays = scene.displays();
    const double wind = scene.windVelocity();
    // Decorations near the waving yeti sway harder.
    const std::optional<Point> yeti = scene.companions().interactionPoint();
    // Adds the extra wind only strictly inside the radius; without an interaction point every
    // anchor gets the plain scene wind.
    const auto windAt = [&](Point anchor) {
        const bool near =
            yeti && std::hypot(anchor.x - yeti->x, anchor.y - yeti->y) < HolidayCompanions::interactionRadius;
        return near ? wind + HolidayCompanions::interactionWind : wind;
    };
    const bool editing = decorations.mouseInteraction();
    const auto& selectedID = decorations.selectedID();
    for (const DecorationItem& item : items) {
        // Skips the other layer: an item with a window is dropped when desktopOnly is true, and
        // one without a window when it is false. Past this point in the window layer, windowID has
        // a value.
        if (item.windowID.has_value() == desktopOnly) continue;
        if (decorations.inputRenderedIDs.contains(item.id)) continue;
        const auto anchor = decorations.position(item, displays, windows);
        if (!anchor) continue;
        const Rect box = DecorationArtwork::bounds(item, *anchor);
        // A negative inset grows the box. Culling uses the grown box, so a selection frame that
        // reaches into the area is painted even when the item itself lies outside.
        const Rect reach = box.insetBy(-windowItemClipMargin, -windowItemClipMargin);
        if (!reach.intersects(cull)) continue;
        const bool selected = editing && selectedID == item.id;
        const double globeTime = decorations.globeTime(item.id);
        if (desktopOnly) {
            visit({item, *anchor, nullptr, nullptr, windAt(*anchor), selected, globeTime});
            continue;
        }
        const auto ledge = std::find_if(scene.ledges().begin(), scene.ledges().end(),
                                        [&](const Ledge& l) { return l.id == *item.windowID; });
        if (ledge == scene.ledges().end()) continue;
        // The anchor was placed on presented frames, so the edge test needs the presented ledge
        // too; the stored one may lag behind during a drag.
        const Ledge presented = scene.presentedLedge(*ledge);
        if (!presented.contains(anchor->x, windowItemEdgeMargin)) continue;
        visit({item, *anchor, &reach, &ledge->occluders, windAt(*anchor), selected, globeTime});
    }
}

void drawDecorations(const SnowScene& scene, GraphicsContext& context, const Rect& frame, bool desktopOnly) {
    drawDecorations(scene, context, frame, desktopOnly, frame);
}

void drawDecorations(const SnowScene& scene, GraphicsContext& context, const Rect& frame, bool desktopOnly,
                     const Rect& area) {
    if (!frame.isFinite() || !area.isFinite()) return;
    const double time = DecorationArtwork::motionTime(scene.time());
    const bool animated = scene.allowsDecorativeMotion();
    // Each item is tested with its reach, which holds all it paints: an area repainted piece by
    // piece draws only the items that show in the piece.
    forEachShownDecoration(scene, desktopOnly, area.standardized(), [&](const PlacedDecoration& d) {
        // Restores the state after each item, so one window item's clip does not cut into the next
        // item.
        GraphicsContext::StateGuard guard(context);
        // Desktop items carry no clip, and their occluders pointer is null as well, so it is read
        // only behind this test.
        if (d.clip) clipVisible(*d.clip, *d.occluders, context);
        DecorationArtwork::draw(d.item, d.anchor, time, d.wind, animated, d.globeTime, d.selected, context);
    });
}

void renderStudio(const SnowScene& scene, GraphicsContext& context, const Rect& frame) {
    if (!frame.isFinite()) return;
    const auto& items = scene.decorations().items();
    // A single window item is enough to switch the whole preview to the sample window.
    const bool onWindow =
        std::any_of(items.begin(), items.end(), [](const DecorationItem& i) { return i.windowID.has_value(); });
    if (onWindow) {
        DemoScene::drawWindow(context, DemoScene::desktopWindow, false);
        render(scene, context, frame, false);
    } else {
        GraphicsContext::StateGuard guard(context);
        context.setFillColor({0.82, 0.91, 0.98, 0.85});
        // The ellipse is centred on the bottom edge, so only its upper 20 points show: in a frame
        // from 0 to 390 it spans 370 to 410. The extra width pushes its tapering ends out of
        // sight.
        context.fillEllipse({-30, frame.maxY() - 20, frame.width() + 60, 40});
        if (scene.options().fallingSnow) {
            for (const Flake& flake : scene.flakes()) {
                if (frame.contains(flake.p)) drawFlake(flake, context);
            }
        }
        const auto& stacks = scene.stacks();
        const auto snowman =
            std::find_if(stacks.begin(), stacks.end(), [](const SnowStack& s) { return s.complete(); });
        if (snowman != stacks.end()) {
            const bool animated = scene.allowsDecorativeMotion();
            // The studio's snowman stands in the corner of the picture wherever its ledge is.
            drawStack(*snowman, {frame.maxX() - 72, frame.maxY() - 19}, scene.time(),
                      animated ? scene.windVelocity() : 0, animated, context);
        }
    }
    // Comes after either backdrop, so desktop items lie over the snow and the snowman.
    drawDecorations(scene, context, frame, true);
    CompanionArtwork::render(scene.companions(), scene.allowsDecorativeMotion(), context, frame, true, true);
}

}  // namespace quill::SnowArtwork
