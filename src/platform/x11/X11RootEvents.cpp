#include "platform/x11/X11RootEvents.h"

namespace quill {

namespace {

// A structure event: `told` names the window whose listeners hear it (the root for its children,
// the parent for a creation), `window` the one it is about.
template <class Event>
RootChanges structureChange(const xcb_generic_event_t& generic, xcb_window_t Event::*told,
                            const RootWatchNames& names) {
    const auto& e = reinterpret_cast<const Event&>(generic);
    if (e.*told == names.root && e.window != names.root) return RootChange::windows | RootChange::stacking;
    if (names.settingsOwner != 0 && e.window == names.settingsOwner) {
        // The manager's window is no window of the list; only its going matters.
        if ((generic.response_type & 0x7F) == XCB_DESTROY_NOTIFY) {
            return RootChange::settings | RootChange::settingsManager;
        }
        return {};
    }
    return RootChanges::of(RootChange::windows);
}

}  // namespace

RootChanges rootChangesOf(const xcb_generic_event_t& event, const RootWatchNames& names) {
    switch (event.response_type & 0x7F) {
        case 0: {
            // A watch request about a window gone before it arrived. Only the manager's window
            // matters beyond the list: it went, so look the manager up again.
            const auto& e = reinterpret_cast<const xcb_generic_error_t&>(event);
            if (names.settingsOwner != 0 && e.resource_id == names.settingsOwner) {
                return RootChange::settings | RootChange::settingsManager;
            }
            return RootChanges::of(RootChange::windows);
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (names.settingsOwner != 0 && e.window == names.settingsOwner) {
                return e.atom == names.settingsProperty ? RootChanges::of(RootChange::settings) : RootChanges{};
            }
            if (e.window == names.root && e.atom != XCB_NONE &&
                (e.atom == names.clientList || e.atom == names.clientListStacking)) {
                return RootChange::windows | RootChange::stacking;
            }
            return RootChanges::of(RootChange::windows);
        }
        case XCB_CLIENT_MESSAGE: {
            const auto& e = reinterpret_cast<const xcb_client_message_event_t&>(event);
            if (names.managerAtom != 0 && e.type == names.managerAtom && e.format == 32 &&
                e.data.data32[1] == names.settingsSelection) {
                return RootChange::settings | RootChange::settingsManager;
            }
            // Requests to the window manager: what it does about them is reported by itself.
            return {};
        }
        case XCB_CONFIGURE_NOTIFY:
            return structureChange(event, &xcb_configure_notify_event_t::event, names);
        case XCB_MAP_NOTIFY:
            return structureChange(event, &xcb_map_notify_event_t::event, names);
        case XCB_UNMAP_NOTIFY:
            return structureChange(event, &xcb_unmap_notify_event_t::event, names);
        case XCB_REPARENT_NOTIFY:
            return structureChange(event, &xcb_reparent_notify_event_t::event, names);
        case XCB_DESTROY_NOTIFY:
            return structureChange(event, &xcb_destroy_notify_event_t::event, names);
        case XCB_GRAVITY_NOTIFY:
            return structureChange(event, &xcb_gravity_notify_event_t::event, names);
        case XCB_CIRCULATE_NOTIFY:
            return structureChange(event, &xcb_circulate_notify_event_t::event, names);
        case XCB_CREATE_NOTIFY:
            return structureChange(event, &xcb_create_notify_event_t::parent, names);
        default:
            return RootChanges::of(RootChange::windows);
    }
}

RootChanges RootStackMemory::sort(const xcb_generic_event_t& event, RootChanges changes) {
    if (!changes.has(RootChange::stacking)) return changes;
    if ((event.response_type & 0x7F) == XCB_CONFIGURE_NOTIFY) {
        const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        const auto known = below_.find(e.window);
        if (known != below_.end() && known->second == e.above_sibling) return changes.without(RootChange::stacking);
        below_.clear();
        below_[e.window] = e.above_sibling;
        return changes;
    }
    below_.clear();
    return changes;
}

}  // namespace quill
