#include "platform/desktop/ReduceMotion.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/desktop/MediaClock.h"
#include "platform/x11/X11.h"

namespace quill {

namespace {

// The XSETTINGS manager's animation switch, kept from the last read. A connection of its own
// watches the manager's window (its settings changing, the window going) and the root (a new
// manager announcing itself), so the settings are read again only when one of those happened.
class AnimationSetting {
public:
    static AnimationSetting& shared() {
        static AnimationSetting setting;
        return setting;
    }

    std::optional<std::int32_t> value() {
        // Without an X11 desktop under the toolkit there are no settings to read.
        if (!x11::connection()) return std::nullopt;
        if (c_ && xcb_connection_has_error(c_)) disconnect();
        if (!c_ && !connect()) return std::nullopt;
        // Any report (or an error of the watch request) means the value may have changed.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            stale_ = true;
            std::free(event);
        }
        if (stale_) read();
        return value_;
    }

private:
    AnimationSetting() = default;
    ~AnimationSetting() { disconnect(); }

    bool connect() {
        int screenNumber = 0;
        c_ = xcb_connect(nullptr, &screenNumber);
        const xcb_screen_t* screen = xcb_connection_has_error(c_) ? nullptr : x11::screenOf(c_, screenNumber);
        if (!screen) {
            disconnect();
            return false;
        }
        root_ = screen->root;
        const std::string selection = "_XSETTINGS_S" + std::to_string(screenNumber);
        selection_ = intern(selection.c_str());
        settings_ = intern("_XSETTINGS_SETTINGS");
        // A new manager tells the root's structure listeners.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        stale_ = true;
        if (selection_ == XCB_NONE || settings_ == XCB_NONE) {
            disconnect();
            return false;
        }
        return true;
    }

    void disconnect() {
        if (c_) xcb_disconnect(c_);
        c_ = nullptr;
        value_.reset();
    }

    xcb_atom_t intern(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        if (!reply) return XCB_NONE;
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        return atom;
    }

    void read() {
        stale_ = false;
        value_.reset();
        auto* owner = xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection_), nullptr);
        const xcb_window_t window = owner ? owner->owner : XCB_NONE;
        std::free(owner);
        if (window == XCB_NONE) return;
        // Watched before it is read: a change after the read is reported. A manager gone meanwhile
        // reports an error, which reads again.
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, window, XCB_CW_EVENT_MASK, &mask);
        auto* property = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, settings_, XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 16), nullptr);
        if (!property) return;
        const auto* bytes = static_cast<const std::uint8_t*>(xcb_get_property_value(property));
        const int length = xcb_get_property_value_length(property);
        if (property->type != XCB_NONE && length > 0) {
            value_ = xsettingsInteger({bytes, bytes + length}, "Gtk/EnableAnimations");
        }
        std::free(property);
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t selection_ = XCB_NONE;
    xcb_atom_t settings_ = XCB_NONE;
    bool stale_ = true;
    std::optional<std::int32_t> value_;
};

}  // namespace

bool reduceMotionFrom(const char* overrideValue, std::optional<std::int32_t> enableAnimations) {
    if (overrideValue) {
        if (std::strcmp(overrideValue, "1") == 0) return true;
        if (std::strcmp(overrideValue, "0") == 0) return false;
    }
    return enableAnimations.has_value() && *enableAnimations == 0;
}

bool ReduceMotion::isOn() {
    const double now = mediaTime();
    if (now - readAt_ >= refreshInterval) {
        value_ = read();
        readAt_ = now;
    }
    return value_;
}

bool ReduceMotion::read() const {
    const char* env = std::getenv("QUILLMERE_REDUCE_MOTION");
    if (env && (std::strcmp(env, "1") == 0 || std::strcmp(env, "0") == 0)) return reduceMotionFrom(env, std::nullopt);
    return reduceMotionFrom(env, AnimationSetting::shared().value());
}

}  // namespace quill
