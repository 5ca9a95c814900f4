/*
 * Keeps the desktop's decoration windows in step with the scene. start opens one background per
 * screen, and each redraw refreshes those and then rebuilds the set of edit panels: the two update
 * methods create, place and retire panels and list what they show, and stackPanels puts the list
 * in order. Panels are kept between frames by decoration or stack id, with their last frame and
 * level, so unchanged windows are left alone. The scene is told which decorations have a panel
 * through inputRenderedIDs, and each path that removes those panels must update it.
 */
#include "desktop/DecorationOverlay.h"

#include <algorithm>
#include <cmath>

#include "decorations/ChristmasLightLayout.h"
#include "decorations/DecorationGeometry.h"
#include "snow/SnowScene.h"

namespace quill {

DecorationOverlay::DecorationOverlay(DesktopOverlayPlatform& platform, SnowScene& scene)
    : platform_(platform), scene_(scene) {}

// The scene outlives the overlay, so its panel and drag marks have to be cleared here too.
DecorationOverlay::~DecorationOverlay() { stop(); }

void DecorationOverlay::start(const ScreenLayout& layout, double opacity) {
    stop();
    // Kept for the whole run, because place converts world rectangles to root coordinates with it.
    layout_ = layout;
    const DecorationLevel level =
        scene_.decorations().inFrontOfApps() ? DecorationLevel::inFront : DecorationLevel::behindApps;
    for (const ScreenInfo& screen : layout.screens) {
        backgrounds_.push_back(platform_.openDecorationWindow(screen, layout, scene_, opacity, level));
    }
    // Remembered so that redraw sets a level only when the setting has changed.
    backgroundLevel_ = level;
}

void DecorationOverlay::stop() {
    for (auto& [id, panel] : inputs_) panel.window->orderOut();
    for (auto& [id, panel] : snowmanInputs_) panel.window->orderOut();
    snowmanInputs_.clear();
    closePopover();
    // These marks live in the scene and would otherwise go on naming panels and a drag that no
    // longer exist.
    scene_.decorations().inputRenderedIDs.clear();
    scene_.decorations().draggingID.reset();
    inputs_.clear();
    backgrounds_.clear();
    backgroundLevel_.reset();
    drag_.reset();
}

void DecorationOverlay::setOpacity(double opacity) {
    for (auto& background : backgrounds_) background->setOpacity(opacity);
    // At full opacity nothing is opened here; the next interactive redraw brings the panels back.
    // The opacity itself is not stored.
    if (opacity < 1) {
        // The backgrounds draw every decoration at the faded opacity instead.
        for (auto& [id, panel] : inputs_) panel.window->orderOut();
        inputs_.clear();
        scene_.decorations().inputRenderedIDs.clear();
    }
}

void DecorationOverlay::redraw(bool interactive) {
    const DecorationScene& decorations = scene_.decorations();
    const DecorationLevel level = decorations.inFrontOfApps() ? DecorationLevel::inFront : DecorationLevel::behindApps;
    for (auto& background : backgrounds_) {
        // The remembered level is updated only after the loop. Updating it inside would move the
        // first background and leave those of the other screens at the old level.
        if (backgroundLevel_ != level) background->setLevel(level);
        background->setNeedsDisplay();
    }
    if (!backgrounds_.empty()) backgroundLevel_ = level;

    if (!interactive || !scene_.options().christmas || !decorations.mouseInteraction()) {
        removePanels();
        return;
    }
    std::vector<PanelSlot> onDesktop;
    std::vector<PanelSlot> snowmen;
    std::vector<PanelSlot> onWindows;
    updateSnowmen(snowmen);
    updateDecorations(onDesktop, onWindows);
    // The list is in drawing order, whatever order the panels were worked out in: desktop
    // decorations first, then snowmen, then decorations on windows.
    std::vector<PanelSlot> wanted = std::move(onDesktop);
    wanted.insert(wanted.end(), snowmen.begin(), snowmen.end());
    wanted.insert(wanted.end(), onWindows.begin(), onWindows.end());
    stackPanels(wanted);
}

// A key holds either a decoration's id or a stack's number, and each kind has its own map. The
// result is null when that panel is gone, and the map keeps ownership.
DecorationPanel* DecorationOverlay::panelWindow(const PanelKey& key) {
    if (const auto* id = std::get_if<Uuid>(&key)) {
        const auto it = inputs_.find(*id);
        return it == inputs_.end() ? nullptr : it->second.window.get();
    }
    const auto it = snowmanInputs_.find(std::get<int>(key));
    return it == snowmanInputs_.end() ? nullptr : it->second.window.get();
}

void DecorationOverlay::stackPanels(const std::vector<PanelSlot>& wanted) {
    // Compares the wanted order with the last one and with the panels newly shown or moved to
    // another level, whose place in the stack can no longer be relied on. Both indices in a
    // restack point into wanted.
    for (const PanelRestack& restack : panelRestacks(wanted, stacked_, placedAnew_)) {
        DecorationPanel* panel = panelWindow(wanted[restack.index].key);
        if (!panel) continue;
        panel->stackAbove(restack.above ? panelWindow(wanted[*restack.above].key) : nullptr);
    }
    // Becomes the base for the next frame's comparison, so it must be stored after the restacking,
    // together with clearing the new panels.
    stacked_ = wanted;
    placedAnew_.clear();
}

// Leaves the backgrounds open, unlike stop, so decorations stay on screen while editing is off.
void DecorationOverlay::removePanels() {
    for (auto& [id, panel] : inputs_) panel.window->orderOut();
    inputs_.clear();
    for (auto& [id, panel] : snowmanInputs_) panel.window->orderOut();
    snowmanInputs_.clear();
    closePopover();
    scene_.decorations().inputRenderedIDs.clear();
    // Without its panel a press can get no release.
    if (drag_) {
        drag_.reset();
        scene_.decorations().draggingID.reset();
    }
}

// A new Panel has neither level nor frame, so its first pass sets both; later passes touch the
// window only where a value differs. The picture is handed over on every call, and before
// orderFront, so a panel has its content when it appears.
void DecorationOverlay::place(Panel& panel, const PanelKey& key, const Rect& world, DecorationLevel level,
                              const DecorationPanelPicture& picture) {
    if (panel.level != level) {
        panel.window->setLevel(level);
        panel.level = level;
        // A level change can disturb the stacking, so the panel is reported to stackPanels along
        // with those just shown.
        placedAnew_.insert(key);
    }
    const Rect frame = layout_.toRoot(world);
    if (panel.frame != frame) {
        panel.window->setFrame(frame);
        panel.frame = frame;
    }
    panel.window->show(picture);
    if (!panel.window->isVisible()) {
        panel.window->orderFront();
        placedAnew_.insert(key);
    }
}

// Goes through all decorations each frame and gives a panel to those that can be edited where they
// stand. One skipped on the way is missing from rendered, so the last loop removes the panel it
// had.
void DecorationOverlay::updateDecorations(std::vector<PanelSlot>& onDesktop, std::vector<PanelSlot>& onWindows) {
    DecorationScene& decorations = scene_.decorations();
    const WindowFrames windows = scene_.windowFrames(true);
    const bool front = decorations.inFrontOfApps();
    std::set<Uuid> rendered;
    // A copy: making a panel must not see the list change under it.
    const std::vector<DecorationItem> items = decorations.items();
    for (const DecorationItem& item : items) {
        const auto pos = decorations.position(item, scene_.displays(), windows);
        if (!pos) continue;
        // The negative inset grows the box by 12 on each side: 40 by 30 becomes 64 by 54.
        Rect R = DecorationArtwork::bounds(item, *pos).insetBy(-panelMargin, -panelMargin);
        DecorationLevel level = front ? DecorationLevel::inFrontInput : DecorationLevel::behindAppsInput;
        if (item.windowID) {
            const auto ledge = std::find_if(scene_.ledges().begin(), scene_.ledges().end(),
                                            [&](const Ledge& l) { return l.id == *item.windowID; });
            if (ledge == scene_.ledges().end()) continue;
            const Ledge L = scene_.presentedLedge(*ledge);
            // The anchor must lie well inside a visible stretch: with one from 100 to 300,
            // positions from 110 to 290 pass.
            if (!L.contains(pos->x, windowSpanMargin)) continue;
            // A panel touched by a covering window is dropped whole instead of clipped, since it
            // would otherwise lie over that window and take its clicks.
            if (std::any_of(L.occluders.begin(), L.occluders.end(), [&](const Rect& o) { return o.intersects(R); })) {
                continue;
            }
            // Never over the window itself.
            R = R.intersection(Rect(R.minX(), R.minY(), R.width(), std::max(0.0, L.frame.minY() - R.minY())));
            // Holds even when decorations are set behind the apps, because this one sits on an
            // app's window and would be out of reach below it.
            level = DecorationLevel::inFrontInput;
        }
        // The cut at the window's top edge can leave nothing. A panel starting at 200 keeps 60
        // above an edge at 260, but has zero height when the edge is at 190.
        if (R.isEmpty()) continue;

        rendered.insert(item.id);
        auto it = inputs_.find(item.id);
        if (it == inputs_.end()) it = inputs_.emplace(item.id, Panel{makePanel(item.id), {}, {}}).first;
        DecorationPanelPicture picture;
        picture.worldFrame = R;
        picture.inputArea = inputArea(item, *pos, R);
        picture.item = item;
        picture.anchor = *pos;
        picture.time = DecorationArtwork::motionTime(scene_.time());
        picture.wind = scene_.windVelocity();
        picture.animated = scene_.allowsDecorativeMotion();
        picture.globeTime = decorations.globeTime(item.id);
        picture.selected = decorations.selectedID() == item.id;
        place(it->second, item.id, R, level, picture);
        (item.windowID ? onWindows : onDesktop).push_back({item.id, level});
    }
    // Replaces the whole set, so decorations that lost their panel this frame drop out of it.
    decorations.inputRenderedIDs = rendered;
    for (auto it = inputs_.begin(); it != inputs_.end();) {
        if (rendered.contains(it->first)) {
            ++it;
            continue;
        }
        it->second.window->orderOut();
        // erase returns the next entry; the erased iterator must not be advanced.
        it = inputs_.erase(it);
    }
}

// Works like updateDecorations, but for finished stacks, keyed by stack id. While Snow Play runs
// no stack is visited, so shownIDs stays empty and the code below removes every snowman panel and
// the popover.
void DecorationOverlay::updateSnowmen(std::vector<PanelSlot>& shown) {
    std::set<int> shownIDs;
    if (!snowPlayActive) {
        for (const SnowStack& stack : scene_.stacks()) {
            if (!stack.complete()) continue;
            const auto base = scene_.stackBase(stack);
            if (!base) continue;
            const auto ledge = std::find_if(scene_.ledges().begin(), scene_.ledges().end(),
                                            [&](const Ledge& l) { return l.id == stack.ledge; });
            if (ledge == scene_.ledges().end()) continue;
            const Ledge L = scene_.presentedLedge(*ledge);
            const Point P = scene_.presentedPoint(*base, stack.ledge);
            if (!L.contains(P.x, snowmanMargin)) continue;
            // Half the panel's width: a first size of 30 gives 38, so 76 across. Without sizes the
            // fallback gives 46.
            const double r = stack.sizes.empty() ? snowmanFallbackHalfWidth : stack.sizes.front() + snowmanPadding;
            const double h = stack.height();
            // The bottom edge sits on the base point and the margin goes above the head: a height
            // of 90 makes a panel 112 high.
            const Rect R(P.x - r, P.y - h - snowmanMargin, 2 * r, h + snowmanMargin);
            if (std::any_of(L.occluders.begin(), L.occluders.end(), [&](const Rect& o) { return o.intersects(R); })) {
                continue;
            }
            shownIDs.insert(stack.id);
            auto it = snowmanInputs_.find(stack.id);
            if (it == snowmanInputs_.end()) {
                it = snowmanInputs_.emplace(stack.id, Panel{makeSnowmanPanel(stack.id), {}, {}}).first;
            }
            DecorationPanelPicture picture;
            picture.worldFrame = R;
            picture.inputArea = {R};
            picture.stack = stack;
            picture.anchor = P;
            picture.time = scene_.time();
            picture.wind = scene_.windVelocity();
            picture.animated = scene_.allowsDecorativeMotion();
            place(it->second, stack.id, R, DecorationLevel::inFrontInput, picture);
            shown.push_back({stack.id, DecorationLevel::inFrontInput});
        }
    }
    for (auto it = snowmanInputs_.begin(); it != snowmanInputs_.end();) {
        if (shownIDs.contains(it->first)) {
            ++it;
            continue;
        }
        it->second.window->orderOut();
        it = snowmanInputs_.erase(it);
    }
    // The popover belongs to a snowman with a panel, so it closes once that one melts out of the
    // list, is covered or loses its ledge.
    if (popoverSnowman_ && !shownIDs.contains(*popoverSnowman_)) closePopover();
}

std::vector<Rect> DecorationOverlay::inputArea(const DecorationItem& item, Point anchor, const Rect& panel) {
    if (item.kind != DecorationKind::lights) return {panel};
    // The boxes are built in the item's own units around its anchor and scaled only at the end, so
    // the reaches grow with the decoration.
    const double s = item.scale * item.presentationScale;
    auto world = [&](const Rect& local) {
        return Rect(anchor.x + local.minX() * s, anchor.y + local.minY() * s, local.width() * s, local.height() * s);
    };
    std::vector<Rect> local;
    // Slices are at most wireSlice wide and there are at least four: a span of 200 gives 17, a
    // span of 30 gives 4 instead of 3.
    const int slices = std::max(4, static_cast<int>(std::ceil(item.span / wireSlice)));
    for (int i = 0; i < slices; ++i) {
        const Point a = ChristmasLightLayout::point(double(i) / slices, item.span, item.sag);
        const Point b = ChristmasLightLayout::point(double(i + 1) / slices, item.span, item.sag);
        // Each box runs from 10 above the higher end of its slice to 22 below the lower one. With
        // ends at 5 and 9 it goes from -5 to 31, as y grows downwards.
        const double top = std::min(a.y, b.y) - wireReachAbove;
        local.emplace_back(a.x, top, b.x - a.x, std::max(a.y, b.y) + wireReachBelow - top);
    }
    // The ends, where a press stretches the string.
    for (const double end : {-item.span / 2, item.span / 2}) {
        local.emplace_back(end - stringEndGrab, -wireReachAbove, 2 * stringEndGrab, wireReachAbove + wireReachBelow);
    }
    std::vector<Rect> area;
    for (const Rect& r : local) {
        // Clipped to the panel, which for a string on a window has already been cut at the
        // window's edge. Pieces left empty are dropped.
        const Rect w = world(r).intersection(panel);
        if (!w.isEmpty()) area.push_back(w);
    }
    return area;
}

void DecorationOverlay::closePopover() {
    popover_.reset();
    popoverSnowman_.reset();
}

void DecorationOverlay::showSnowman(int stackID, const Rect& anchor) {
    const auto& stacks = scene_.stacks();
    const auto stack =
        std::find_if(stacks.begin(), stacks.end(), [stackID](const SnowStack& s) { return s.id == stackID; });
    if (stack == stacks.end() || !stack->complete()) return;
    closePopover();
    // Captures the stack's id instead of a pointer to it, because the list of stacks can change
    // while the popover is open.
    auto changed = [this, stackID](const SnowmanStyle& style) { scene_.styleSnowman(stackID, style); };
    // The popover closed itself: forget it. Its window goes once its own event has returned.
    auto closed = [this] { closePopover(); };
    popover_ = platform_.openSnowmanPopover(stack->style, anchor, changed, closed);
    // closePopover has already cleared the number, so when no popover could be opened none is
    // recorded.
    if (popover_) popoverSnowman_ = stackID;
}

}  // namespace quill
