/*
 * Holds the placed decorations and keeps the desktop ones in the user defaults. Loading filters
 * the stored layout and holds on to the original value if anything was lost; the next save that
 * encodes puts that value away before overwriting the key. Window-bound items live in the same
 * list but are left out of saves and removed by forgetWindows. Globe timers sit beside the list
 * and run down only through advance.
 */
#include "decorations/DecorationScene.h"

#include <algorithm>
#include <cmath>

#include "decorations/DecorationLayout.h"
#include "platform/core/Graphemes.h"

namespace quill {

DecorationScene::DecorationScene(UserDefaults* defaults) : defaults_(defaults) {
    if (defaults_) load();
}

void DecorationScene::load() {
    // Written straight back, so the key exists from the first run on.
    setInFrontOfApps(defaults_->boolValue(frontKey).value_or(false));

    auto stored = defaults_->value(layoutKey);
    if (!stored || stored->is_null()) return;
    // Another kind of value (hand-edited, or another tool's) is no layout text, but it is kept
    // aside all the same.
    const auto decoded =
        stored->is_string() ? DecorationLayout::decode(stored->get_ref<const std::string&>()) : std::nullopt;
    bool dropped = !decoded;
    std::vector<DecorationItem> kept;
    if (decoded) {
        dropped = decoded->unreadable > 0;
        std::set<Uuid> seen;
        for (const DecorationItem& item : decoded->items) {
            // Window items are never stored by us; the first of two equal ids wins; the cap applies
            // after the filtering.
            const bool keep = item.isValid() && !item.windowID && !seen.contains(item.id) &&
                              kept.size() < static_cast<std::size_t>(limit);
            if (!keep) {
                dropped = true;
                continue;
            }
            // Only kept items claim their id, so an invalid item does not shut out a later valid
            // one with the same id.
            seen.insert(item.id);
            kept.push_back(item);
        }
    }
    // What could not be kept must not vanish with the next save.
    if (dropped) unreadableLayout_.hold(std::move(*stored));
    if (!kept.empty()) setItems(std::move(kept));
}

void DecorationScene::save() {
    if (!defaults_) return;
    std::vector<DecorationItem> desktop;
    for (const DecorationItem& item : items()) {
        if (!item.windowID) desktop.push_back(item);
    }
    const auto text = DecorationLayout::encode(desktop);
    // A refused encoding leaves the stored layout and the held value untouched.
    if (!text) return;
    unreadableLayout_.putAway(*defaults_);
    defaults_->setData(layoutKey, *text);
}

void DecorationScene::setMouseInteraction(bool on) {
    mouseInteraction_.set(on);
    if (!on) {
        draggingID.reset();
        selectedID_.set(std::nullopt);
    }
}

void DecorationScene::setInFrontOfApps(bool front) {
    inFrontOfApps_.set(front);
    if (defaults_) defaults_->setBool(frontKey, front);
}

void DecorationScene::configureDisplays(const std::vector<std::string>& identifiers) {
    // The list is taken whole or not at all: too many identifiers, an invalid one or a repeated
    // one leaves the previous list in force.
    if (identifiers.size() > maxDisplays) return;
    std::set<std::string> seen;
    for (const std::string& id : identifiers) {
        // The same rule as an item's identifier, so filling one in never makes an item invalid.
        DecorationItem probe{.id = Uuid{}, .displayID = id};
        if (!probe.isValid() || !seen.insert(id).second) return;
    }
    displayIdentifiers_ = identifiers;

    std::vector<DecorationItem> next = items();
    bool changed = false;
    for (DecorationItem& item : next) {
        // An item that has an identifier keeps it; one whose index lies beyond the list stays
        // unfilled and can be matched by a later, longer list.
        if (item.windowID || item.displayID) continue;
        if (item.displayIndex >= 0 && item.displayIndex < static_cast<std::int64_t>(identifiers.size())) {
            item.displayID = identifiers[static_cast<std::size_t>(item.displayIndex)];
            changed = true;
        }
    }
    if (!changed) return;
    setItems(std::move(next));
    save();
}

std::optional<int> DecorationScene::displayIndex(const DecorationItem& item, int count) const {
    // Needed for the clamp below, whose upper bound would fall under its lower one at count 0.
    if (count <= 0) return std::nullopt;
    if (item.displayID) {
        const auto it = std::find(displayIdentifiers_.begin(), displayIdentifiers_.end(), *item.displayID);
        // An unknown display falls back to the first; a known one at position 2 with count 2 gives
        // 1.
        if (it == displayIdentifiers_.end()) return 0;
        return std::min(static_cast<int>(it - displayIdentifiers_.begin()), count - 1);
    }
    return static_cast<int>(std::clamp<std::int64_t>(item.displayIndex, 0, count - 1));
}

void DecorationScene::updateStage(std::vector<Rect> usableFrames, std::vector<Rect> dockFrames) {
    stage_ = DesktopStage{std::move(usableFrames), std::move(dockFrames)};
}

std::optional<std::size_t> DecorationScene::indexOf(const Uuid& id) const {
    const auto& list = items();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == id) return i;
    }
    return std::nullopt;
}

bool DecorationScene::reserve(int n) {
    // Summed as long long so that a huge n cannot overflow int. A reservation is granted in full
    // or not at all.
    if (n < 0 || capacityUsed() + static_cast<long long>(n) > limit) return false;
    reservedSlots_ += n;
    return true;
}

// A negative n releases nothing, and releasing more than is reserved stops at zero.
void DecorationScene::releaseReservation(int n) { reservedSlots_ = std::max(0, reservedSlots_ - std::max(n, 0)); }

void DecorationScene::forgetWindows(const std::set<std::uint32_t>& keep) {
    const auto& list = items();
    const bool any =
        std::any_of(list.begin(), list.end(), [&](const auto& i) { return i.windowID && !keep.contains(*i.windowID); });
    if (any) {
        std::vector<DecorationItem> next;
        for (const DecorationItem& item : list) {
            if (!item.windowID || keep.contains(*item.windowID)) next.push_back(item);
        }
        setItems(std::move(next));
    }
    // Runs even when no item was removed, so a selection already lacking its item is cleared too.
    if (selectedID() && !indexOf(*selectedID())) selectedID_.set(std::nullopt);
}

// Sets rather than adds: shaking again restarts the full time.
void DecorationScene::activateGlobe(const Uuid& id) { globeActivity_[id] = Globes::shake; }

double DecorationScene::globeTime(const Uuid& id) const {
    const auto it = globeActivity_.find(id);
    return it == globeActivity_.end() ? 0 : it->second;
}

void DecorationScene::advance(double dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    for (auto& [id, time] : globeActivity_) time = std::max(0.0, time - dt);
    // A second pass, since erasing inside the loop above would invalidate its iterator. With 0.05
    // left and dt 0.1 the entry reaches 0 and goes, after which globeTime reports 0.
    std::erase_if(globeActivity_, [](const auto& entry) { return !(entry.second > 0); });
}

}  // namespace quill
