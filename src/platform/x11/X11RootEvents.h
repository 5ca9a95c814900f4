#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <unordered_map>

#include "platform/x11/X11RootChanges.h"

namespace quill {

// What the watch of the root window needs to tell its events apart.
struct RootWatchNames {
    std::uint32_t root = 0;
    std::uint32_t settingsOwner = 0;      // the XSETTINGS manager's window, 0 while there is none
    std::uint32_t managerAtom = 0;        // MANAGER: a selection got a new owner
    std::uint32_t settingsSelection = 0;  // _XSETTINGS_S<screen>
    std::uint32_t settingsProperty = 0;   // _XSETTINGS_SETTINGS
    // _NET_CLIENT_LIST and _NET_CLIENT_LIST_STACKING: the window manager's view of the stack.
    std::uint32_t clientList = 0;
    std::uint32_t clientListStacking = 0;
};

// The kinds of change one event of the watching connection stands for. The connection listens to
// the root (its properties, its children, messages to it), to the windows of the list and to the
// settings manager's window. An error (a watched window gone before the watch began) is a change of
// the settings manager when it names the manager's window and of the windows otherwise; an event
// nobody sorted counts as a change of the windows.
RootChanges rootChangesOf(const xcb_generic_event_t& event, const RootWatchNames& names);

// Tells a frame moved or resized in place from one restacked, so that a window dragged across the
// screen does not look like a new stacking every frame. A ConfigureNotify of a child of the root
// names the sibling just below it; the same sibling as last time means the frame kept its place, as
// long as nothing else changed the stacking meanwhile (that changes other windows' siblings
// unreported, so every other change forgets what was known).
class RootStackMemory {
public:
    // The changes of `event`, as rootChangesOf sorted them, less the stacking where a frame kept
    // its place.
    RootChanges sort(const xcb_generic_event_t& event, RootChanges changes);

private:
    std::unordered_map<std::uint32_t, std::uint32_t> below_;  // frame -> sibling under it
};

}  // namespace quill
