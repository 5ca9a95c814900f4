#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <variant>
#include <vector>

#include "desktop/DesktopOverlayPlatform.h"
#include "platform/core/Uuid.h"

namespace quill {

// An edit panel: a decoration's, by the decoration's id, or a snowman's, by its stack's id.
using PanelKey = std::variant<Uuid, int>;

// One panel at its level, in the order the panels are stacked, bottom to top. That order is the
// order in which the items are drawn: desktop decorations in item order, then the snowmen in
// stack order, then the decorations riding window tops in item order (the snow layer draws those
// over its snowmen). A press then reaches the item the user sees on top.
struct PanelSlot {
    PanelKey key;
    DecorationLevel level = DecorationLevel::inFrontInput;
    bool operator==(const PanelSlot&) const = default;
};

// Stack the panel at `index` of the wanted order directly above the one at `above`, or, with
// none, at its level's own place (the first panel of each level).
struct PanelRestack {
    std::size_t index = 0;
    std::optional<std::size_t> above;
    bool operator==(const PanelRestack&) const = default;
};

// What to stack, bottom to top, so that the panels follow `wanted` again after they were stacked
// as `applied`. A panel placed anew (shown again, or moved to another level) went to its level's
// own place and may have left the order, as may a panel added or removed; from the first such
// slot up, every panel is stacked again over the one before it, so the server ends in the wanted
// order whatever happened above that slot. Nothing when the order held.
std::vector<PanelRestack> panelRestacks(const std::vector<PanelSlot>& wanted, const std::vector<PanelSlot>& applied,
                                        const std::set<PanelKey>& placedAnew);

}  // namespace quill
