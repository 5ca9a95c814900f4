#include "desktop/DecorationPanelOrder.h"

namespace quill {

std::vector<PanelRestack> panelRestacks(const std::vector<PanelSlot>& wanted, const std::vector<PanelSlot>& applied,
                                        const std::set<PanelKey>& placedAnew) {
    // A panel that went keeps the others in their order.
    std::set<PanelKey> kept;
    for (const PanelSlot& slot : wanted) kept.insert(slot.key);
    std::vector<PanelSlot> before;
    for (const PanelSlot& slot : applied) {
        if (kept.contains(slot.key)) before.push_back(slot);
    }
    std::size_t from = 0;
    while (from < wanted.size() && from < before.size() && wanted[from] == before[from] &&
           !placedAnew.contains(wanted[from].key)) {
        ++from;
    }
    std::vector<PanelRestack> out;
    for (std::size_t i = from; i < wanted.size(); ++i) {
        std::optional<std::size_t> above;
        if (i > 0 && wanted[i - 1].level == wanted[i].level) above = i - 1;
        out.push_back({i, above});
    }
    return out;
}

}  // namespace quill
