/*
 * Publishes the setting as a property on an unmapped window that owns the selection. start() finds
 * the screen, creates the window, writes the property, claims the selection and then announces it
 * to clients. set() replaces the property later and needs the window and atom that start() stored.
 * Once they have sent their requests, start(), set() and stop() each wait for a round trip, so a
 * test can go on knowing the server has processed them.
 */
#pragma once

// An XSETTINGS manager for tests: on a connection of its own it owns the screen's settings
// selection and publishes one setting, Gtk/EnableAnimations, as a desktop's settings daemon would.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace quill::testing {

class XSettingsManager {
public:
    // An empty name connects to $DISPLAY.
    explicit XSettingsManager(const std::string& display = {}) {
        // xcb_connect never returns null: a failed connection shows only in
        // xcb_connection_has_error(), and the destructor may disconnect it all the same.
        c_ = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber_);
    }
    ~XSettingsManager() {
        stop();
        xcb_disconnect(c_);
    }
    XSettingsManager(const XSettingsManager&) = delete;
    XSettingsManager& operator=(const XSettingsManager&) = delete;

    // Takes the selection and announces itself; false without a server.
    bool start(std::int32_t enableAnimations) {
        if (xcb_connection_has_error(c_)) return false;
        auto it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        // Steps to the default screen; rem is 0 once the list is exhausted.
        for (int i = 0; i < screenNumber_ && it.rem; ++i) xcb_screen_next(&it);
        if (!it.rem) return false;
        const xcb_window_t root = it.data->root;
        window_ = xcb_generate_id(c_);
        // An input-only window must have depth 0, which is the value of XCB_COPY_FROM_PARENT.
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        settings_ = atom("_XSETTINGS_SETTINGS");
        const xcb_atom_t selection = atom("_XSETTINGS_S" + std::to_string(screenNumber_));
        set(enableAnimations);
        // The property is written before this, so a client that finds the owner can read the
        // settings at once.
        xcb_set_selection_owner(c_, window_, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = root;
        ev.type = atom("MANAGER");
        ev.data.data32[0] = XCB_CURRENT_TIME;
        ev.data.data32[1] = selection;
        ev.data.data32[2] = window_;
        // Clients waiting for a manager select StructureNotify on the root window, hence this
        // mask.
        xcb_send_event(c_, 0, root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&ev));
        sync();
        return true;
    }

    void set(std::int32_t enableAnimations) {
        const std::vector<std::uint8_t> value = settingsValue(enableAnimations);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, settings_, settings_, 8,
                            static_cast<std::uint32_t>(value.size()), value.data());
        sync();
    }

    // The manager goes, as when its daemon exits.
    void stop() {
        if (!window_) return;
        // Destroying the owner window also makes the server clear the selection's owner.
        xcb_destroy_window(c_, window_);
        window_ = 0;
        sync();
    }

private:
    // The server handles one connection's requests in order, so this reply proves that the earlier
    // ones are done.
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    xcb_atom_t atom(const std::string& name) {
        auto* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::uint16_t(name.size()), name.c_str()), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_NONE;
        std::free(r);
        return a;
    }

    // Little-endian settings holding the one integer.
    static std::vector<std::uint8_t> settingsValue(std::int32_t value) {
        const std::string name = "Gtk/EnableAnimations";
        std::vector<std::uint8_t> out = {0, 0, 0, 0};
        const auto card = [&](std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
        };
        // The serial is static, so it goes on counting across managers in one process.
        card(++serial_, 4);
        card(1, 4);        // one setting
        out.push_back(0);  // an integer
        out.push_back(0);
        card(std::uint32_t(name.size()), 2);
        // The name has 20 bytes, so out grows from 16 to 36, needs no padding, and ends at 44.
        out.insert(out.end(), name.begin(), name.end());
        while (out.size() % 4) out.push_back(0);
        card(serial_, 4);
        card(std::uint32_t(value), 4);
        return out;
    }

    xcb_connection_t* c_ = nullptr;
    int screenNumber_ = 0;
    xcb_window_t window_ = 0;
    xcb_atom_t settings_ = XCB_NONE;
    static inline std::uint32_t serial_ = 0;
};

}  // namespace quill::testing
