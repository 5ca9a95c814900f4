/*
 * Drives the desktop overlay against an in-memory desktop and reads back what it did there. A test
 * changes the scene, calls frame() to let the panels catch up, then finds a decoration's panel and
 * calls its handlers as mouse or keyboard would. Positions are given in world space and turned
 * into root coordinates only when handed to a panel. Handlers act on the scene at once, so item(),
 * anchor() and stored() show the result without another frame.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "decorations/DecorationGeometry.h"
#include "decorations/DecorationLayout.h"
#include "desktop/DesktopOverlay.h"
#include "desktop/FakeOverlayPlatform.h"

namespace quill::testing {

// The desktop stage on a fake desktop of two screens, the primary on the right, so that root
// coordinates and world space differ; Christmas mode on, the stage running, edit mode on.
class DecorationOverlayFixture : public ::testing::Test {
protected:
    using Panel = std::shared_ptr<FakeDesktop::EditPanel>;
    using Role = DecorationPanel::Role;

    DecorationOverlayFixture() : desktop(std::make_shared<FakeDesktop>()) {
        desktop->layout = makeScreenLayout({RawScreen{"left", Rect(0, 0, 1280, 1024), Rect(0, 0, 1280, 1024), 60},
                                            RawScreen{"main", Rect(1280, 0, 1440, 900), Rect(1280, 0, 1440, 900), 60}},
                                           1);
        options.christmas = true;
        options.accumulation = true;
        overlay = std::make_unique<DesktopOverlay>(std::make_unique<FakeOverlayPlatform>(desktop), defaults);
        run();
        decorations().setMouseInteraction(true);
    }

    // Edits to options reach the overlay only through this call, so a test that changes them must
    // run() again.
    void run(bool paused = false, bool playing = false) { overlay->update(true, paused, playing, options); }
    void frame(double dt = 1.0 / 64) {
        desktop->clock += dt;
        overlay->tick(desktop->clock);
    }
    DecorationScene& decorations() { return overlay->scene().decorations(); }
    const std::vector<Rect>& displays() { return overlay->displays(); }
    // With the primary screen at (1280, 0), world (300, 500) becomes root (1580, 500).
    Point root(Point world) const {
        return {world.x + desktop->layout.primaryOrigin.x, world.y + desktop->layout.primaryOrigin.y};
    }
    Rect root(const Rect& world) const { return desktop->layout.toRoot(world); }

    Uuid place(DecorationKind kind, Point at, int display = 0) {
        const auto id = decorations().place(kind, display, at, displays());
        EXPECT_TRUE(id);
        return *id;
    }
    // A window with its top edge open to the sky from x + 10 to its right end - 10.
    static Ledge window(std::uint32_t id, const Rect& frame, std::vector<Rect> occluders = {}) {
        Ledge l;
        l.id = id;
        // Only the top edge counts, hence no height: Rect(100, 300, 600, 400) gives a ledge at y
        // 300 from x 100 to 700, open from 110 to 690.
        l.frame = Rect(frame.minX(), frame.minY(), frame.width(), 0);
        l.visible = {ClosedInterval{frame.minX() + 10, frame.maxX() - 10}};
        l.occluders = std::move(occluders);
        return l;
    }
    // The ledge has no height, so the window's is filled in as 400. Put the ledge in the scene
    // too, as anchor() looks there for it.
    Uuid placeOnWindow(DecorationKind kind, const Ledge& ledge, double x) {
        const auto id = decorations().place(kind, 0, Point{x, ledge.frame.minY()}, displays(), ledge.id,
                                            Rect(ledge.frame.minX(), ledge.frame.minY(), ledge.frame.width(), 400));
        EXPECT_TRUE(id);
        return *id;
    }
    // Copy the result to compare it with a later state. An unknown id fails the test but still
    // yields a default item, so the test runs on.
    const DecorationItem& item(const Uuid& id) {
        for (const auto& i : decorations().items()) {
            if (i.id == id) return i;
        }
        ADD_FAILURE() << "no item";
        static DecorationItem none;
        return none;
    }
    // Worked out anew from the item and the current ledges on each call, so it follows a drag
    // without a frame.
    Point anchor(const Uuid& id) {
        WindowFrames windows;
        for (const Ledge& l : overlay->scene().ledges()) windows.emplace(l.id, l.frame);
        const auto p = decorations().position(item(id), displays(), windows);
        EXPECT_TRUE(p);
        return p.value_or(Point{});
    }

    std::vector<Panel> panels(Role role = Role::decoration) const { return desktop->openEditPanels(role); }
    // The open panel drawing the decoration, or null.
    Panel panelOf(const Uuid& id) const {
        for (const auto& p : panels()) {
            if (p->picture && p->picture->item && p->picture->item->id == id) return p;
        }
        return nullptr;
    }
    // Takes visible panels only, while panelOf() accepts one that is open but hidden.
    std::set<Uuid> panelIDs() const {
        std::set<Uuid> ids;
        for (const auto& p : panels()) {
            if (p->visible && p->picture && p->picture->item) ids.insert(p->picture->item->id);
        }
        return ids;
    }

    // Mouse on a panel, in world space.
    void press(const Panel& p, Point world) { p->handlers.down(root(world)); }
    void dragTo(const Panel& p, Point world) { p->handlers.dragged(root(world)); }
    void release(const Panel& p) { p->handlers.ended(); }
    void key(const Panel& p, DecorationPanel::Key k) { p->handlers.key(k); }

    // Decodes the saved layout instead of asking the scene, which shows that a change was written.
    // Empty while nothing is saved.
    std::vector<DecorationItem> stored() {
        const auto data = defaults.data(DecorationScene::layoutKey);
        if (!data) return {};
        return DecorationLayout::decode(*data)->items;
    }

    // Declared before the overlay that is given it, and so destroyed after it.
    MemoryDefaults defaults;
    std::shared_ptr<FakeDesktop> desktop;
    SnowOptions options;
    std::unique_ptr<DesktopOverlay> overlay;
};

}  // namespace quill::testing
