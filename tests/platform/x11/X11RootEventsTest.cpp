/*
 * Sorts hand-built X events into kinds of change without a server. The helpers fill a typed xcb
 * event and copy it into the generic form that rootChangesOf takes along with the watched ids and
 * atoms. That function judges one event by itself; RootStackMemory then takes the event and this
 * verdict and drops the stacking part when a frame only moved. Since the memory depends on earlier
 * events, it has to be given them in the order they came.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/x11/X11RootEvents.h"

namespace quill {
namespace {

// The ids are arbitrary but must differ from each other and from 0, or one window would be taken
// for another.
constexpr std::uint32_t root = 1, frame = 10, client = 11, manager = 30;
constexpr std::uint32_t managerAtom = 100, selection = 101, settingsAtom = 102, otherAtom = 103, clientList = 104,
                        stackingList = 105;

// Filled by position, so the order here must follow the fields of RootWatchNames.
RootWatchNames names() { return {root, manager, managerAtom, selection, settingsAtom, clientList, stackingList}; }

// Copies a typed event into a zeroed generic one, so bytes past the end of the smaller type read
// as zero. Copying the bytes avoids reading one struct through a pointer to another.
template <class Event>
xcb_generic_event_t generic(const Event& e) {
    xcb_generic_event_t g{};
    static_assert(sizeof(Event) <= sizeof g);
    std::memcpy(&g, &e, sizeof e);
    return g;
}

// A structure event of `type` heard by `told` about `window`.
template <class Event>
xcb_generic_event_t structure(std::uint8_t type, std::uint32_t told, std::uint32_t window) {
    // `event` is the window whose listener is told and `window` the one that changed: a frame's
    // change is told to the root, a client's own to the client itself.
    Event e{};
    e.response_type = type;
    e.event = told;
    e.window = window;
    return generic(e);
}

xcb_generic_event_t property(std::uint32_t window, std::uint32_t atom) {
    xcb_property_notify_event_t e{};
    e.response_type = XCB_PROPERTY_NOTIFY;
    e.window = window;
    e.atom = atom;
    return generic(e);
}

xcb_generic_event_t message(std::uint32_t type, std::uint32_t selected) {
    xcb_client_message_event_t e{};
    // The high bit is set on events made with SendEvent, so the type must be recognised with that
    // bit masked off.
    e.response_type = XCB_CLIENT_MESSAGE | 0x80;  // sent by another client
    e.format = 32;
    e.window = root;
    e.type = type;
    // In a MANAGER message the second data item names the selection that got a new owner.
    e.data.data32[1] = selected;
    return generic(e);
}

// A BadWindow error about `resource`.
xcb_generic_event_t error(std::uint32_t resource) {
    xcb_generic_error_t e{};
    // xcb delivers errors in the same queue as events, and response type 0 is what tells them
    // apart.
    e.response_type = 0;
    e.error_code = XCB_WINDOW;
    e.resource_id = resource;
    return generic(e);
}

TEST(X11RootEventsTest, EventsAreSortedIntoKindsOfChange) {
    const RootChanges none;
    const RootChanges windows = RootChanges::of(RootChange::windows);
    // A change of stacking carries the windows bit too, so whoever asks only about windows hears
    // of it as well.
    const RootChanges stacking = RootChange::windows | RootChange::stacking;
    const RootChanges settings = RootChanges::of(RootChange::settings);
    const RootChanges newManager = RootChange::settings | RootChange::settingsManager;
    // A create event has a `parent` where the others have `event`, so structure() cannot build it.
    xcb_create_notify_event_t created{};
    created.response_type = XCB_CREATE_NOTIFY;
    created.parent = root;
    created.window = frame;
    struct Case {
        const char* what;
        xcb_generic_event_t event;
        RootChanges changes;
    };
    // The same configure event means different things by who is told: the root about a child is
    // stacking, the root about itself or a client about itself is windows only. The manager's
    // window counts only for its settings property and its end; its moves and other properties
    // change nothing.
    const Case cases[] = {
        {"a frame mapped", structure<xcb_map_notify_event_t>(XCB_MAP_NOTIFY, root, frame), stacking},
        {"a frame unmapped", structure<xcb_unmap_notify_event_t>(XCB_UNMAP_NOTIFY, root, frame), stacking},
        {"a frame moved or restacked", structure<xcb_configure_notify_event_t>(XCB_CONFIGURE_NOTIFY, root, frame),
         stacking},
        {"a client reparented", structure<xcb_reparent_notify_event_t>(XCB_REPARENT_NOTIFY, root, client), stacking},
        {"a frame destroyed", structure<xcb_destroy_notify_event_t>(XCB_DESTROY_NOTIFY, root, frame), stacking},
        {"a frame made", generic(created), stacking},
        {"the screen resized", structure<xcb_configure_notify_event_t>(XCB_CONFIGURE_NOTIFY, root, root), windows},
        {"a listed client moved inside its frame",
         structure<xcb_configure_notify_event_t>(XCB_CONFIGURE_NOTIFY, client, client), windows},
        {"a listed client unmapped", structure<xcb_unmap_notify_event_t>(XCB_UNMAP_NOTIFY, client, client), windows},
        {"the stacking list", property(root, stackingList), stacking},
        {"the client list", property(root, clientList), stacking},
        {"the active window", property(root, otherAtom), windows},
        {"a client's title", property(client, otherAtom), windows},
        {"the settings", property(manager, settingsAtom), settings},
        {"another property of the manager", property(manager, otherAtom), none},
        {"the manager moved", structure<xcb_configure_notify_event_t>(XCB_CONFIGURE_NOTIFY, manager, manager), none},
        {"the manager gone", structure<xcb_destroy_notify_event_t>(XCB_DESTROY_NOTIFY, manager, manager), newManager},
        {"a new settings manager", message(managerAtom, selection), newManager},
        {"a new manager of another selection", message(managerAtom, otherAtom), none},
        {"a request to the window manager", message(otherAtom, 0), none},
        {"a listed window gone before its watch", error(client), windows},
        {"a frame gone before its watch", error(frame), windows},
        {"the manager gone before its watch", error(manager), newManager},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rootChangesOf(c.event, names()).bits, c.changes.bits) << c.what;
    }
}

// A frame of the root configured to lie just above `below`.
xcb_generic_event_t configured(std::uint32_t window, std::uint32_t below) {
    xcb_configure_notify_event_t e{};
    e.response_type = XCB_CONFIGURE_NOTIFY;
    e.event = root;
    e.window = window;
    e.above_sibling = below;
    return generic(e);
}

// A frame configured above the same sibling as last time has only moved. After 12, a configure
// above 13 is a restack and the next one above 13 is not. Restacking another frame, a map or a new
// stacking list makes the remembered sibling worthless, so the next configure counts as stacking
// even if it names 13 again. A client's own configure leaves the memory as it was.
TEST(X11RootEventsTest, AFrameMovedInPlaceIsNoNewStacking) {
    constexpr std::uint32_t other = 12, third = 13;
    const RootChanges windows = RootChanges::of(RootChange::windows);
    const RootChanges stacking = RootChange::windows | RootChange::stacking;
    struct Step {
        const char* what;
        xcb_generic_event_t event;
        RootChanges changes;
    };
    // One memory through the whole story, as the watch keeps it.
    const Step story[] = {
        {"first heard of", configured(frame, other), stacking},
        {"dragged on", configured(frame, other), windows},
        {"and on", configured(frame, other), windows},
        {"raised above another sibling", configured(frame, third), stacking},
        {"dragged after the raise", configured(frame, third), windows},
        {"another frame restacked", configured(other, frame), stacking},
        // That restack may have put `other` between `frame` and `third` unreported.
        {"configured on the old sibling", configured(frame, third), stacking},
        {"moved again", configured(frame, third), windows},
        {"a frame mapped", structure<xcb_map_notify_event_t>(XCB_MAP_NOTIFY, root, other), stacking},
        {"moved after the map", configured(frame, third), stacking},
        {"the stacking list changed", property(root, stackingList), stacking},
        {"moved after the list changed", configured(frame, third), stacking},
        {"a client moved in its frame", structure<xcb_configure_notify_event_t>(XCB_CONFIGURE_NOTIFY, client, client),
         windows},
        {"the frame moved after that", configured(frame, third), windows},
    };
    RootStackMemory memory;
    for (const Step& step : story) {
        // The event goes in twice: first for the verdict without history, then for the memory to
        // narrow it.
        EXPECT_EQ(memory.sort(step.event, rootChangesOf(step.event, names())).bits, step.changes.bits) << step.what;
    }
}

TEST(X11RootEventsTest, WithoutASettingsManagerNoWindowIsTakenForIt) {
    // An owner of 0 stands for no settings manager, and each event below carries window or
    // resource 0 to match it.
    RootWatchNames n = names();
    n.settingsOwner = 0;
    // Window 0 never exists, but a zero in an event must not read as the manager.
    EXPECT_EQ(rootChangesOf(property(0, settingsAtom), n), RootChanges::of(RootChange::windows));
    EXPECT_EQ(rootChangesOf(structure<xcb_destroy_notify_event_t>(XCB_DESTROY_NOTIFY, 0, 0), n),
              RootChanges::of(RootChange::windows));
    EXPECT_EQ(rootChangesOf(error(0), n), RootChanges::of(RootChange::windows));
}

}  // namespace
}  // namespace quill
