// The edit panels' events: select, move, slide along a window, detach and attach, resize,
// stretch a light string, the double click, the context menu and the keys.

#include <algorithm>
#include <cmath>
#include <string>

#include "decorations/DecorationGeometry.h"
#include "decorations/DecorationKind.h"
#include "desktop/DecorationOverlay.h"
#include "snow/SnowScene.h"

namespace quill {

namespace {

// Returns a copy, so callers keep the values they tested even if the scene's list changes later.
// An id can outlive its decoration, since the panel handlers hold ids, so an empty result is a
// normal case that callers have to handle.
std::optional<DecorationItem> itemWith(const DecorationScene& decorations, const Uuid& id) {
    const auto& items = decorations.items();
    const auto it = std::find_if(items.begin(), items.end(), [&](const DecorationItem& i) { return i.id == id; });
    if (it == items.end()) return std::nullopt;
    return *it;
}

}  // namespace

// The handlers capture the id, not the item, so each event looks up the decoration as it is then.
// Drag, release and key carry no id: they act on `drag_` or on the scene's selection, which the
// press has set. The name is fixed at creation and falls back to "Christmas decoration" when the
// id is unknown.
std::unique_ptr<DecorationPanel> DecorationOverlay::makePanel(const Uuid& id) {
    const auto item = itemWith(scene_.decorations(), id);
    const std::string name = std::string(item ? title(item->kind) : std::string_view("Christmas")) + " decoration";
    DecorationPanel::Handlers handlers;
    handlers.down = [this, id](Point root) { press(id, root); };
    handlers.dragged = [this](Point root) { drag(root); };
    handlers.ended = [this] { release(); };
    handlers.activated = [this, id] { activate(id); };
    handlers.contextMenu = [this, id] { return menu(id); };
    handlers.key = [this](DecorationPanel::Key key) { handleKey(key); };
    return platform_.makeDecorationPanel(DecorationPanel::Role::decoration, name, std::move(handlers));
}

// Works by stack id and looks the stack up at each event, so a stack that has gone or has no frame
// opens nothing. The press and the menu entry share one lambda.
std::unique_ptr<DecorationPanel> DecorationOverlay::makeSnowmanPanel(int stackID) {
    DecorationPanel::Handlers handlers;
    // Opens beside the panel as it stands at the press.
    auto open = [this, stackID] {
        const auto it = snowmanInputs_.find(stackID);
        if (it == snowmanInputs_.end() || !it->second.frame) return;
        showSnowman(stackID, *it->second.frame);
    };
    handlers.down = [open](Point) { open(); };
    handlers.contextMenu = [open] { return std::vector<DecorationPanel::MenuEntry>{{"Dress Snowman", open}}; };
    return platform_.makeDecorationPanel(DecorationPanel::Role::snowman, "Dress Snowman", std::move(handlers));
}

// Selects first and prepares the drag second: a decoration whose position can't be resolved ends
// up selected but with no drag, and later motion is ignored.
void DecorationOverlay::press(const Uuid& id, Point root) {
    DecorationScene& decorations = scene_.decorations();
    // Must be read before the selection changes below; afterwards the comparison would no longer
    // tell a first press from a second.
    const bool wasSelected = decorations.selectedID() == id;
    drag_.reset();
    decorations.draggingID.reset();
    decorations.setSelectedID(id);
    const auto item = decorations.selected();
    if (!item) return;
    const auto pos = decorations.position(*item, scene_.displays(), scene_.windowFrames());
    if (!pos) return;

    const Point p = layout_.toWorld(root);
    Drag d;
    d.id = id;
    d.grab = p;
    // Keeps the decoration from jumping to the pointer. With its position at (100, 200) and a
    // press at (110, 195) the offset is (-10, 5), so a pointer at (150, 195) puts it at (140,
    // 200).
    d.offset = {pos->x - p.x, pos->y - p.y};
    d.center = *pos;
    // Only the horizontal distance to an end counts. A string of span 200 at scale 1.5 has its
    // ends 150 to either side of its position; a press away from both ends moves the string
    // instead.
    d.stretching = item->kind == DecorationKind::lights &&
                   std::abs(std::abs(p.x - pos->x) - item->span * item->scale / 2) < stringEndGrab;
    // Resizing takes a second press, on a handle of the decoration already selected.
    if (wasSelected && item->kind != DecorationKind::lights && DecorationArtwork::resizeHandle(*item, *pos, p)) {
        // `drag` divides by this distance, so it is kept from going below the floor when the press
        // lands close to the centre.
        d.resizeStart = std::pair{item->scale, std::max(std::hypot(p.x - pos->x, p.y - pos->y), resizeDistanceFloor)};
    }
    drag_ = d;
    decorations.draggingID = id;
}

// Requires `drag_` to be set. True means that the dragged decoration still exists and is the
// selected one, which the `...Selected` calls rely on; if it was removed meanwhile, the drag ends
// here and the caller must stop.
bool DecorationOverlay::holdDragged() {
    DecorationScene& decorations = scene_.decorations();
    if (!itemWith(decorations, drag_->id)) {
        drag_.reset();
        decorations.draggingID.reset();
        return false;
    }
    // Something else (a delivery) took the selection during the drag: the drag keeps its own.
    if (decorations.selectedID() != drag_->id) decorations.setSelectedID(drag_->id);
    return true;
}

void DecorationOverlay::drag(Point root) {
    if (!drag_ || !holdDragged()) return;
    DecorationScene& decorations = scene_.decorations();
    // A copy from before this event's changes, compared at the end to see whether anything moved.
    const DecorationItem item = *decorations.selected();
    const Point p = layout_.toWorld(root);
    const Point C = drag_->center;

    if (drag_->resizeStart) {
        const auto [s0, d0] = *drag_->resizeStart;
        // Scales from the values at the press, so events don't compound: scale 1 grabbed 40 from
        // the centre becomes 1.5 at distance 60.
        decorations.resizeSelected(s0 * std::hypot(p.x - C.x, p.y - C.y) / d0);
    } else if (drag_->stretching) {
        // The centre stays put, so the pointer marks half the span, in unscaled units: 90 from the
        // centre at scale 1.5 gives 90 * 2 / 1.5 = 120.
        const double span = std::abs(p.x - C.x) * 2 / std::max(item.scale, stretchScaleFloor);
        double sag = (p.y - C.y) * sagRate + item.sag;
        // NaN needs its own test because `std::clamp` would pass it through.
        sag = std::isnan(sag) ? 0 : std::clamp(sag, DecorationItem::minSag, DecorationItem::maxSag);
        decorations.stretchSelected(span, sag);
    } else {
        // Pulled off its window: measured from where the pointer took hold, so a tall
        // decoration grabbed high up stays on its window through small moves.
        if (item.windowID && std::abs(p.y - drag_->grab.y) > detachPull)
            decorations.detachSelected(p, scene_.displays());
        decorations.moveSelected({p.x + drag_->offset.x, p.y + drag_->offset.y}, scene_.displays(),
                                 scene_.windowFrames());
        // Once set, this stays set for the rest of the drag, even if the decoration returns to
        // where it began.
        if (decorations.selected() != item) drag_->moved = true;
    }
}

void DecorationOverlay::release() {
    DecorationScene& decorations = scene_.decorations();
    // Only a decoration this press moved goes onto a window: a plain click leaves a desktop
    // decoration where it is, and window decorations are not stored.
    if (drag_ && drag_->moved && !drag_->stretching && !drag_->resizeStart && holdDragged()) {
        const DecorationItem item = *decorations.selected();
        const auto pos = decorations.position(item, scene_.displays(), {});
        if (item.kind != DecorationKind::lights && pos) {
            // The first ledge in the scene's order that is near enough wins, not the nearest one.
            // The Dock and the screen bottom are passed over.
            for (const Ledge& ledge : scene_.ledges()) {
                if (ledge.isDock || ledge.isScreenBottom) continue;
                // Written as a negation so that a NaN distance also skips the ledge.
                if (!(std::abs(ledge.frame.minY() - pos->y) < attachDistance)) continue;
                if (!ledge.contains(pos->x, attachMargin)) continue;
                decorations.attachSelected(ledge.id, ledge.frame, *pos);
                break;
            }
        }
    }
    drag_.reset();
    decorations.draggingID.reset();
    decorations.save();
}

void DecorationOverlay::activate(const Uuid& id) {
    DecorationScene& decorations = scene_.decorations();
    const auto item = itemWith(decorations, id);
    if (!item) return;
    if (item->kind == DecorationKind::snowGlobe) {
        decorations.activateGlobe(id);
    } else if (item->kind == DecorationKind::gift && item->delivered) {
        // Without a display index the present still opens, with no display given.
        const auto index = decorations.displayIndex(*item, static_cast<int>(scene_.displays().size()));
        std::optional<Rect> display;
        if (index) display = scene_.displays()[static_cast<std::size_t>(*index)];
        scene_.playChristmas(ChristmasAction::openPresent(), std::nullopt, display);
    }
}

// Labels show the state when the menu is built, while the actions look the decoration up by id
// when chosen, so the toggles flip whatever value it has by then.
std::vector<DecorationPanel::MenuEntry> DecorationOverlay::menu(const Uuid& id) {
    DecorationScene& decorations = scene_.decorations();
    const auto item = itemWith(decorations, id);
    if (!item) return {};
    std::vector<DecorationPanel::MenuEntry> entries;
    if (item->kind == DecorationKind::snowGlobe) {
        entries.push_back({"Shake Snow Globe", [this, id] { scene_.decorations().activateGlobe(id); }});
    }
    if (item->kind == DecorationKind::gift && item->delivered) {
        entries.push_back({"Open Present", [this, id] { activate(id); }});
    }
    if (item->kind == DecorationKind::tree) {
        entries.push_back({item->treeLights ? "Turn Lights Off" : "Turn Lights On", [this, id] {
                               scene_.decorations().update(id, [](DecorationItem& i) { i.treeLights = !i.treeLights; });
                           }});
        entries.push_back({item->treeStar ? "Remove Star" : "Add Star", [this, id] {
                               scene_.decorations().update(id, [](DecorationItem& i) { i.treeStar = !i.treeStar; });
                           }});
    }
    entries.push_back({"Duplicate", [this, id] { (void)scene_.decorations().duplicate(id); }});
    // This setting belongs to the whole scene, not to the decoration whose menu is open.
    entries.push_back({decorations.inFrontOfApps() ? "Show Behind Apps" : "Show in Front of Apps", [this] {
                           DecorationScene& d = scene_.decorations();
                           d.setInFrontOfApps(!d.inFrontOfApps());
                       }});
    entries.push_back({"Remove", [this, id] { scene_.decorations().remove(id); }});
    return entries;
}

// Keys act on the scene's selection, whichever panel received them.
void DecorationOverlay::handleKey(DecorationPanel::Key key) {
    DecorationScene& decorations = scene_.decorations();
    switch (key) {
        case DecorationPanel::Key::escape:
            decorations.setMouseInteraction(false);
            // Without a drag, pointer motion that still arrives is ignored.
            drag_.reset();
            closePopover();
            // Every panel goes at once; the one whose key this is closes after the event.
            redraw(false);
            break;
        case DecorationPanel::Key::deleteBackward:
        case DecorationPanel::Key::deleteForward:
            decorations.removeSelected();
            break;
        case DecorationPanel::Key::tab: {
            const auto& items = decorations.items();
            if (items.empty()) break;
            const auto it = std::find_if(items.begin(), items.end(),
                                         [&](const DecorationItem& i) { return i.id == decorations.selectedID(); });
            // With nothing selected, -1 makes the next index 0. The last item wraps round: of
            // three, index 2 gives 3 % 3 = 0. The empty check above keeps the modulo from dividing
            // by zero.
            const std::ptrdiff_t i = it == items.end() ? -1 : it - items.begin();
            const auto next = static_cast<std::size_t>(i + 1) % items.size();
            decorations.setSelectedID(items[next].id);
            break;
        }
        case DecorationPanel::Key::left:
            moveSelection(-arrowStep, 0);
            break;
        case DecorationPanel::Key::right:
            moveSelection(arrowStep, 0);
            break;
        case DecorationPanel::Key::down:
            moveSelection(0, arrowStep);
            break;
        case DecorationPanel::Key::up:
            moveSelection(0, -arrowStep);
            break;
    }
}

// Steps from the resolved position and uses one set of window frames for both reading and moving,
// so the two agree. Unlike a drag, it doesn't detach a decoration from its window itself.
void DecorationOverlay::moveSelection(double dx, double dy) {
    DecorationScene& decorations = scene_.decorations();
    const auto item = decorations.selected();
    if (!item) return;
    const WindowFrames windows = scene_.windowFrames();
    const auto pos = decorations.position(*item, scene_.displays(), windows);
    if (!pos) return;
    decorations.moveSelected({pos->x + dx, pos->y + dy}, scene_.displays(), windows);
}

}  // namespace quill
