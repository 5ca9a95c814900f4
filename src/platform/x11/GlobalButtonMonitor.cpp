/*
 * Selects raw button events on the root window of a second X connection and turns them into press
 * and release callbacks for the primary button. The socket notifier wakes drain(), which feeds
 * queued events to handle(); that queries the pointer for its place, buttons and window, and calls
 * the handler unless the press landed in a window of this process. primaryDown, clickOver and
 * pressInOwnWindow carry a press over to its release. If start() fails, the constructor closes the
 * connection and isRunning() answers false.
 */
#include "platform/x11/GlobalButtonMonitor.h"

#include <unistd.h>
#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <QSocketNotifier>
#include <memory>
#include <optional>
#include <vector>

#include "platform/x11/X11.h"
#include "platform/x11/X11AtomCache.h"
#include "platform/x11/XcbClientPid.h"
#include "platform/x11/XcbReply.h"

namespace quill {

struct GlobalButtonMonitor::State {
    Handler handler;
    xcb_connection_t* c = nullptr;
    xcb_window_t root = XCB_NONE;
    std::uint8_t inputOpcode = 0;
    bool hasClientIds = false;
    xcb_atom_t pidAtom = XCB_NONE;
    // Core button mapping: raw events carry the physical button, the user means the logical one.
    std::vector<std::uint8_t> buttonMap;
    // The primary button as last reported (or withheld, for our own windows).
    bool primaryDown = false;
    // The press was seen only after its release had already happened.
    bool clickOver = false;
    // A press that went to one of our windows; its release goes there too.
    bool pressInOwnWindow = false;
    std::unique_ptr<QSocketNotifier> notifier;
    // Cleared when the monitor goes, so a handler may destroy it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    ~State() {
        *alive = false;
        // The notifier watches the connection's descriptor, so it goes before xcb_disconnect()
        // closes that descriptor.
        notifier.reset();
        if (c) xcb_disconnect(c);
    }

    bool start(const std::string& displayName) {
        int screen = 0;
        c = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screen);
        // xcb_connect() hands back an object even when it fails, so c is set on every early return
        // below and the constructor has it to disconnect.
        if (xcb_connection_has_error(c)) return false;
        const xcb_screen_t* s = x11::screenOf(c, screen);
        if (!s) return false;
        root = s->root;

        const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
        if (!input || !input->present) return false;
        inputOpcode = input->major_opcode;
        // Raw events reach a root window selection from version 2.1 on.
        auto version = xcb::reply<xcb_input_xi_query_version_reply_t>(c, xcb_input_xi_query_version(c, 2, 2),
                                                                      xcb_input_xi_query_version_reply);
        if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 1)) {
            return false;
        }

        const xcb_query_extension_reply_t* res = xcb_get_extension_data(c, &xcb_res_id);
        if (res && res->present) {
            auto v = xcb::reply<xcb_res_query_version_reply_t>(c, xcb_res_query_version(c, 1, 2),
                                                               xcb_res_query_version_reply);
            hasClientIds = v && (v->server_major > 1 || (v->server_major == 1 && v->server_minor >= 2));
        }
        pidAtom = x11::AtomCache(c).atom("_NET_WM_PID");
        loadButtonMap();

        // The request expects the mask words straight after the header; the 1 in the header counts
        // them, in 32-bit units.
        struct {
            xcb_input_event_mask_t head;
            std::uint32_t mask;
        } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                    XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
        xcb_generic_error_t* error =
            xcb_request_check(c, xcb_input_xi_select_events_checked(c, root, 1, &selection.head));
        if (error) {
            std::free(error);
            return false;
        }
        xcb_flush(c);
        notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { drain(); });
        return !xcb_connection_has_error(c);
    }

    void loadButtonMap() {
        auto map =
            xcb::reply<xcb_get_pointer_mapping_reply_t>(c, xcb_get_pointer_mapping(c), xcb_get_pointer_mapping_reply);
        buttonMap.clear();
        if (!map) return;
        const std::uint8_t* values = xcb_get_pointer_mapping_map(map.get());
        buttonMap.assign(values, values + xcb_get_pointer_mapping_map_length(map.get()));
    }

    // With a left-handed map of {3, 2, 1}, physical button 3 reads buttonMap[2] == 1 and is
    // primary, while button 1 is not. When no map could be read, physical button 1 counts as
    // primary.
    bool isPrimary(std::uint32_t physical) const {
        if (physical >= 1 && physical <= buttonMap.size()) return buttonMap[physical - 1] == 1;
        return physical == 1;
    }

    struct Target {
        Point location;
        xcb_window_t window;  // the deepest window under the pointer
        bool primaryDown;     // after the user's button mapping
    };

    // Walks from the root to the child holding the pointer, level by level, with at most 12
    // queries. Location and button state come from the first reply, so they describe one moment.
    // If a window vanishes on the way, the deepest one reached stands; nothing is returned only
    // when the first query fails.
    std::optional<Target> pointerTarget() {
        xcb_window_t window = root;
        std::optional<Target> target;
        for (int depth = 0; depth < 12; ++depth) {
            auto r = xcb::reply<xcb_query_pointer_reply_t>(c, xcb_query_pointer(c, window), xcb_query_pointer_reply);
            if (!r) break;
            if (!target)
                target = Target{Point{double(r->root_x), double(r->root_y)}, root, (r->mask & XCB_BUTTON_MASK_1) != 0};
            if (r->child == XCB_NONE) break;
            window = r->child;
            target->window = window;
        }
        return target;
    }

    // Asks the server for the owner's process id first and falls back to the _NET_WM_PID property
    // when that gives no answer. A window with neither counts as foreign, so its clicks are
    // reported.
    bool ownedByUs(xcb_window_t window) {
        if (window == root) return false;
        const auto self = std::uint32_t(getpid());
        if (hasClientIds) {
            if (const auto pid = xcb::clientPid(c, xcb::requestClientPid(c, window))) return *pid == self;
        }
        auto pid = xcb::reply<xcb_get_property_reply_t>(
            c, xcb_get_property(c, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), xcb_get_property_reply);
        return pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) >= 4 &&
               *static_cast<const std::uint32_t*>(xcb_get_property_value(pid.get())) == self;
    }

    void drain() {
        // The handler may destroy this State inside handle(); the local copy of the token outlives
        // it, and once it reads false no member may be touched.
        auto token = alive;
        // The queries in handle() can pull more events off the socket into xcb's own queue, where
        // the notifier can't see them, so polling goes on until that queue is empty.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            handle(event);
            std::free(event);
            if (!*token) return;
        }
        // A closed socket stays readable and would wake the notifier without end.
        if (xcb_connection_has_error(c)) notifier->setEnabled(false);
    }

    void handle(const xcb_generic_event_t* event) {
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == XCB_MAPPING_NOTIFY) {
            auto* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
            if (mapping->request == XCB_MAPPING_POINTER) loadButtonMap();
            return;
        }
        if (type != XCB_GE_GENERIC) return;
        auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (generic->extension != inputOpcode) return;
        if (generic->event_type != XCB_INPUT_RAW_BUTTON_PRESS && generic->event_type != XCB_INPUT_RAW_BUTTON_RELEASE) {
            return;
        }
        auto* raw = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
        auto target = pointerTarget();
        if (!target) return;

        // The pointer's button state says which logical button changed: raw events carry the device's
        // own button number, which the user's mapping may or may not have been applied to. The mapping
        // only decides for a click that was already over when we looked.
        if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
            if (primaryDown) return;
            if (target->primaryDown) {
                clickOver = false;
            } else if (isPrimary(raw->detail)) {
                clickOver = true;
            } else {
                return;  // another button
            }
            primaryDown = true;
            pressInOwnWindow = ownedByUs(target->window);
            if (!pressInOwnWindow) handler(GlobalButtonEvent{GlobalButtonEvent::Kind::press, target->location});
        } else {
            // With the primary held, letting go of the right button still finds the primary down
            // in the pointer state and is passed over. After a clickOver press the state may
            // already show the next click, so the release is taken regardless.
            if (!primaryDown || (target->primaryDown && !clickOver)) return;  // another button, or still held
            primaryDown = false;
            clickOver = false;
            // The state is settled before the call, since the handler may destroy this object.
            const bool own = pressInOwnWindow;
            pressInOwnWindow = false;
            if (!own) handler(GlobalButtonEvent{GlobalButtonEvent::Kind::release, target->location});
        }
    }
};

GlobalButtonMonitor::GlobalButtonMonitor(Handler handler, std::string displayName) : state_(std::make_unique<State>()) {
    state_->handler = std::move(handler);
    if (!state_->start(displayName)) {
        // Without raw events the frame loop's polling of the button still tracks drags.
        state_->notifier.reset();
        // Nulling c afterwards keeps ~State() from disconnecting a second time.
        if (state_->c) xcb_disconnect(state_->c);
        state_->c = nullptr;
    }
}

// Defined here because unique_ptr needs the complete State to delete it.
GlobalButtonMonitor::~GlobalButtonMonitor() = default;

bool GlobalButtonMonitor::isRunning() const {
    return state_->c && state_->notifier && state_->notifier->isEnabled() && !xcb_connection_has_error(state_->c);
}

}  // namespace quill
