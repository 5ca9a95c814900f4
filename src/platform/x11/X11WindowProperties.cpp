#include "platform/x11/X11WindowProperties.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace quill {
namespace {

bool has(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Layer of the first window type we recognise (the list is in order of preference); std::nullopt
// for a desktop window, which is never listed.
std::optional<int> layerForTypes(const X11WindowProperties& w, bool& isDesktop) {
    isDesktop = false;
    for (const auto& type : w.windowTypes) {
        if (type == "_NET_WM_WINDOW_TYPE_DESKTOP") {
            isDesktop = true;
            return std::nullopt;
        }
        if (type == "_NET_WM_WINDOW_TYPE_NORMAL" || type == "_NET_WM_WINDOW_TYPE_DIALOG") {
            return WindowListEntry::normalLayer;
        }
        if (type == "_NET_WM_WINDOW_TYPE_DOCK") return WindowListEntry::dockLayer;
        if (type == "_NET_WM_WINDOW_TYPE_UTILITY" || type == "_NET_WM_WINDOW_TYPE_TOOLBAR" ||
            type == "_NET_WM_WINDOW_TYPE_MENU" || type == "_NET_WM_WINDOW_TYPE_SPLASH") {
            return WindowListEntry::floatingLayer;
        }
        if (type == "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU" || type == "_NET_WM_WINDOW_TYPE_POPUP_MENU" ||
            type == "_NET_WM_WINDOW_TYPE_TOOLTIP" || type == "_NET_WM_WINDOW_TYPE_NOTIFICATION" ||
            type == "_NET_WM_WINDOW_TYPE_COMBO" || type == "_NET_WM_WINDOW_TYPE_DND") {
            return WindowListEntry::popUpLayer;
        }
    }
    // No type we know: unmanaged windows are pop-ups, everything else an ordinary window.
    return w.overrideRedirect ? WindowListEntry::popUpLayer : WindowListEntry::normalLayer;
}

std::optional<std::int32_t> ownerOf(const X11WindowProperties& w) {
    auto pid = w.clientPid ? w.clientPid : w.netWmPid;
    if (!pid || *pid == 0 || *pid > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*pid);
}

bool isOnScreen(const X11WindowProperties& w, const X11DesktopProperties& desktop) {
    if (w.mapState != MapState::viewable) return false;
    if (has(w.states, "_NET_WM_STATE_HIDDEN")) return false;
    const bool sticky = has(w.states, "_NET_WM_STATE_STICKY") || w.desktop == allDesktops;
    if (!sticky && w.desktop && desktop.currentDesktop && *w.desktop != *desktop.currentDesktop) return false;
    return true;
}

}  // namespace

Rect outerBounds(const X11WindowProperties& w) {
    Rect r = w.clientRect.standardized();
    if (w.gtkFrameExtents) {
        const auto& g = *w.gtkFrameExtents;
        r = Rect(r.minX() + g.left, r.minY() + g.top, std::max(0.0, r.width() - g.left - g.right),
                 std::max(0.0, r.height() - g.top - g.bottom));
    }
    if (w.netFrameExtents) {
        const auto& f = *w.netFrameExtents;
        return Rect(r.minX() - f.left, r.minY() - f.top, r.width() + f.left + f.right, r.height() + f.top + f.bottom);
    }
    // A reparenting window manager that does not publish its extents: its frame is the best guess.
    if (w.frameRect && !w.gtkFrameExtents) return w.frameRect->standardized();
    return r;
}

std::vector<WindowListEntry> windowListFromProperties(const X11DesktopProperties& desktop, WindowListScope scope,
                                                      Point worldOrigin, std::int32_t ownPid) {
    std::unordered_map<std::uint32_t, const X11WindowProperties*> byId;
    for (const auto& w : desktop.windows) byId.emplace(w.window, &w);

    std::vector<WindowListEntry> list;
    list.reserve(desktop.stackingBottomToTop.size());
    for (auto it = desktop.stackingBottomToTop.rbegin(); it != desktop.stackingBottomToTop.rend(); ++it) {
        auto found = byId.find(*it);
        if (found == byId.end()) continue;  // gone between the stacking list and its properties
        const X11WindowProperties& w = *found->second;
        if (w.inputOnly) continue;
        if (desktop.hasWindowManager) {
            if (w.overrideRedirect) continue;
            if (scope == WindowListScope::onScreen && !isOnScreen(w, desktop)) continue;
        } else if (w.mapState != MapState::viewable) {
            continue;  // without a window manager an unmapped top-level is withdrawn
        }

        bool isDesktop = false;
        auto layer = layerForTypes(w, isDesktop);
        if (isDesktop || !layer) continue;

        WindowListEntry e;
        e.number = w.window;
        e.ownerPid = ownerOf(w);
        if (e.ownerPid && *e.ownerPid == ownPid) {
            // Our snow, decoration and input windows float above (or below) everything, skip the
            // taskbar or are panels; only an ordinary window of ours counts as an application window.
            const bool ordinary = *layer == WindowListEntry::normalLayer && !w.overrideRedirect &&
                                  !has(w.states, "_NET_WM_STATE_ABOVE") && !has(w.states, "_NET_WM_STATE_BELOW") &&
                                  !has(w.states, "_NET_WM_STATE_SKIP_TASKBAR");
            layer = ordinary ? WindowListEntry::normalLayer : WindowListEntry::floatingLayer;
        }
        e.layer = *layer;
        e.bounds = outerBounds(w).offsetBy(-worldOrigin.x, -worldOrigin.y);
        e.ownerName = w.wmClassName ? *w.wmClassName : w.wmClassInstance.value_or("");
        e.title = w.netWmName ? *w.netWmName : w.wmName.value_or("");
        if (auto opacity = w.frameOpacity ? w.frameOpacity : w.opacity) {
            e.alpha = static_cast<double>(*opacity) / static_cast<double>(0xFFFFFFFFu);
        }
        list.push_back(std::move(e));
    }
    return list;
}

}  // namespace quill
