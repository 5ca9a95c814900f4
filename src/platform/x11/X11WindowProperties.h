#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "desktop/WindowListEntry.h"
#include "platform/core/Geometry.h"

namespace quill {

// _NET_WM_DESKTOP of a window shown on every desktop.
inline constexpr std::uint32_t allDesktops = 0xFFFFFFFF;

// Margins around a client window: _NET_FRAME_EXTENTS (the window manager's frame) or
// _GTK_FRAME_EXTENTS (shadows a client-side decorated window draws inside itself).
struct FrameExtents {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    bool operator==(const FrameExtents&) const = default;
};

enum class MapState { unmapped, unviewable, viewable };

// Everything the window list needs of one window, as fetched from the server. Atom-valued
// properties are given by atom name; names the reader does not know are left out.
struct X11WindowProperties {
    std::uint32_t window = 0;
    bool inputOnly = false;
    bool overrideRedirect = false;
    MapState mapState = MapState::viewable;
    // Root coordinates, border included.
    Rect clientRect;
    // The top-level ancestor (the window manager's frame) in root coordinates, when reparented.
    std::optional<Rect> frameRect;
    std::optional<FrameExtents> netFrameExtents;
    std::optional<FrameExtents> gtkFrameExtents;
    std::vector<std::string> states;       // _NET_WM_STATE
    std::vector<std::string> windowTypes;  // _NET_WM_WINDOW_TYPE, in order of preference
    std::optional<std::uint32_t> desktop;  // _NET_WM_DESKTOP
    std::optional<std::uint32_t> netWmPid;
    // The owning client's process as the server knows it (resource extension); wins over _NET_WM_PID.
    std::optional<std::uint32_t> clientPid;
    std::optional<std::string> wmClassInstance;
    std::optional<std::string> wmClassName;
    std::optional<std::string> netWmName;       // UTF-8
    std::optional<std::string> wmName;          // already converted to UTF-8
    std::optional<std::uint32_t> opacity;       // _NET_WM_WINDOW_OPACITY on the client
    std::optional<std::uint32_t> frameOpacity;  // the same on the frame, where compositors read it

    bool operator==(const X11WindowProperties&) const = default;
};

// The root window's view of the desktop plus the properties of every window named there.
struct X11DesktopProperties {
    // A live window manager announced itself (_NET_SUPPORTING_WM_CHECK); then the stacking list is
    // _NET_CLIENT_LIST_STACKING, otherwise the root's children from query_tree.
    bool hasWindowManager = false;
    std::vector<std::uint32_t> stackingBottomToTop;
    std::optional<std::uint32_t> currentDesktop;
    std::vector<X11WindowProperties> windows;  // any order; windows missing here are skipped
    bool operator==(const X11DesktopProperties&) const = default;
};

enum class WindowListScope {
    onScreen,    // windows the user can see now: mapped, not minimised, on the current desktop
    allWindows,  // also minimised windows and windows on other desktops
};

// Builds the typed window list, front-most first, in world space (root coordinates minus
// worldOrigin, the primary screen's top-left). Desktop-type windows are never listed. Windows of
// ownPid are never Dock candidates, and only ordinary windows (like a settings window) of ours
// sit on the normal layer; our overlays and panels do not.
std::vector<WindowListEntry> windowListFromProperties(const X11DesktopProperties& desktop, WindowListScope scope,
                                                      Point worldOrigin, std::int32_t ownPid);

// The outer bounds in root coordinates: client grown by the window manager's frame, shrunk by the
// client's own shadow margins.
Rect outerBounds(const X11WindowProperties& window);

}  // namespace quill
