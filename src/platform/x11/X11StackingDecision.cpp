/*
 * Decides where a decoration window belongs among the root's children and whether it is there
 * already. stackingPlace() picks a sibling and a side, and alreadyPlaced() tests such a place
 * against a view, so a caller can tell when no restack is needed. Both only read the view and rely
 * on its children running bottom to top.
 */
#include "platform/x11/X11StackingDecision.h"

#include <algorithm>

namespace quill {

namespace {

bool holds(const std::vector<std::uint32_t>& windows, std::uint32_t w) {
    return std::find(windows.begin(), windows.end(), w) != windows.end();
}

}  // namespace

StackPlace stackingPlace(std::uint32_t window, DecorationLevel level, const StackingView& view) {
    switch (level) {
        case DecorationLevel::inFront:
            // The first match from the bottom is the lowest snow window, so the place lies under
            // all of them.
            for (std::uint32_t child : view.children) {
                if (holds(view.snowWindows, child)) return {child, StackPlace::Mode::below};
            }
            return {std::nullopt, StackPlace::Mode::above};
        case DecorationLevel::inFrontInput:
            return {std::nullopt, StackPlace::Mode::above};
        case DecorationLevel::behindApps:
        case DecorationLevel::behindAppsInput:
            break;
    }
    const bool overBackgrounds = level == DecorationLevel::behindAppsInput;
    // Searched from the top. With children desktop 5, background 8 and application 9, behindApps
    // gives above 5 and behindAppsInput gives above 8.
    for (auto it = view.children.rbegin(); it != view.children.rend(); ++it) {
        // A window cannot be stacked relative to itself.
        if (*it == window) continue;
        if (holds(view.desktopWindows, *it) || (overBackgrounds && holds(view.backgrounds, *it))) {
            return {*it, StackPlace::Mode::above};
        }
    }
    return {std::nullopt, StackPlace::Mode::below};
}

bool alreadyPlaced(std::uint32_t window, const StackPlace& place, const StackingView& view) {
    const auto& children = view.children;
    const auto at = std::find(children.begin(), children.end(), window);
    if (at == children.end()) return false;
    // The stretch that must hold only windows of ours.
    auto from = children.begin();
    // These starting values, from the bottom up to the window, already fit a place below without a
    // sibling.
    auto to = at;
    if (place.sibling) {
        const auto s = std::find(children.begin(), children.end(), *place.sibling);
        if (s == children.end()) return false;
        if (place.mode == StackPlace::Mode::above) {
            if (s > at) return false;
            from = s + 1;
        } else {
            if (s < at) return false;
            from = at + 1;
            to = s;
        }
    } else if (place.mode == StackPlace::Mode::above) {
        from = at + 1;
        to = children.end();
    }
    // An empty stretch passes, as the window then sits directly at its place. With children 5, 8,
    // 9, testing 9 above 5 leaves only 8 to check.
    return std::all_of(from, to, [&](std::uint32_t w) { return holds(view.ownWindows, w); });
}

}  // namespace quill
