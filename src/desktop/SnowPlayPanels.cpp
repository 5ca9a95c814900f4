/*
 * Keeps one input panel per play target and turns a press on a panel into a drag in the scene.
 * Panels report points in root coordinates, which are converted with the layout saved by the last
 * update. activeTarget_ links the drag to the panel that started it; while it is set, updateIfDue
 * leaves the panels alone, so the pressed one is not closed in mid-drag.
 */
#include "desktop/SnowPlayPanels.h"

#include <set>

#include "snow/SnowScene.h"

namespace quill {

SnowPlayPanels::SnowPlayPanels(DesktopOverlayPlatform& platform, SnowScene& scene, std::function<bool()> accepting)
    : platform_(platform), scene_(scene), accepting_(std::move(accepting)) {}

SnowPlayPanels::~SnowPlayPanels() {
    // The panels' handlers call back into this object: they go before anything else does.
    panels_.clear();
}

void SnowPlayPanels::clear() {
    // The scene lets go first, since no panel will be left to report the release.
    scene_.cancelDrag();
    activeTarget_.reset();
    panels_.clear();
    frames_.clear();
}

std::vector<PlayTarget> SnowPlayPanels::targets() const {
    std::vector<PlayTarget> keys;
    for (const auto& [key, panel] : panels_) keys.push_back(key);
    return keys;
}

void SnowPlayPanels::updateIfDue(double now, const ScreenLayout& layout) {
    // After a layout at 10.00 the next is due at 10.14. layOutSoon sets the mark to 0, which any
    // later uptime has passed.
    if (activeTarget_ || now < layoutTick_) return;
    update(layout);
    layoutTick_ = now + layoutInterval;
}

void SnowPlayPanels::update(const ScreenLayout& layout) {
    layout_ = layout;
    std::vector<Rect> usable;
    for (const ScreenInfo& s : layout_.screens) usable.push_back(s.visibleFrame);
    const auto wantedTargets = SnowPlayRegions::targets(scene_, usable);

    std::set<PlayTarget> wanted;
    for (const auto& [key, rect] : wantedTargets) wanted.insert(key);
    // Panels and frames are erased by the same test, so both maps keep the same keys.
    std::erase_if(panels_, [&](const auto& entry) { return !wanted.contains(entry.first); });
    std::erase_if(frames_, [&](const auto& entry) { return !wanted.contains(entry.first); });

    for (const auto& [key, rect] : wantedTargets) {
        const Rect frame = layout_.toRoot(rect);
        if (auto it = panels_.find(key); it != panels_.end()) {
            // An unchanged frame costs no call to the platform, though this runs several times a
            // second.
            if (!(frames_[key] == frame)) {
                it->second->setFrame(frame);
                frames_[key] = frame;
            }
            continue;
        }
        // Copies, not captures of the bindings themselves: not every compiler takes those.
        InputPanel::Handlers handlers;
        handlers.down = [this, target = key](Point p) { return press(target, p); };
        handlers.move = [this, target = key](Point p) { drag(target, p); };
        handlers.up = [this, target = key](Point p) { release(target, p); };
        panels_[key] = platform_.openInputPanel(frame, layout_, std::move(handlers));
        frames_[key] = frame;
    }
}

bool SnowPlayPanels::press(const PlayTarget& target, Point root) {
    // A second press during a drag is refused, so there is never more than one active target.
    if (!accepting_() || activeTarget_) return false;
    const Point w = layout_.toWorld(root);
    if (target.kind == PlayTarget::Kind::ball) {
        scene_.beginPickup(target.index, w);
    } else {
        scene_.beginRoll(target.ledge, w);
    }
    // The scene may decline the pickup or roll. Checking for a drag keeps activeTarget_ empty
    // then, and later moves from this panel are ignored.
    if (!scene_.drag()) return false;
    activeTarget_ = target;
    return true;
}

void SnowPlayPanels::drag(const PlayTarget& target, Point root) {
    // An empty optional equals no target, so this also drops moves that arrive after the drag has
    // ended.
    if (activeTarget_ != target) return;
    scene_.moveDrag(layout_.toWorld(root));
}

void SnowPlayPanels::release(const PlayTarget& target, Point root) {
    if (activeTarget_ != target) return;
    finishActiveDrag(layout_.toWorld(root));
}

void SnowPlayPanels::finishActiveDrag(Point world) {
    scene_.finishDrag(world);
    activeTarget_.reset();
    // The drag may have changed the snow, and layouts were held back meanwhile, so the next
    // updateIfDue must not wait out the interval.
    layOutSoon();
}

}  // namespace quill
