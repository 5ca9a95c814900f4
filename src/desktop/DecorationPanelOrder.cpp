#include "desktop/DecorationPanelOrder.h"

namespace quill {

std::vector<PanelRestack> panelRestacks(const std::vector<PanelSlot>& wanted, const std::vector<PanelSlot>& applied,
                                        const std::set<PanelKey>& placedAnew) {
    // A panel is in place while every panel below it matches what was stacked, gone panels
    // included: one that stood over a panel now gone must be stacked over its new neighbour.
    std::size_t from = 0;
    while (from < wanted.size() && from < applied.size() && wanted[from] == applied[from] &&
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
