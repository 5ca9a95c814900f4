#include "platform/desktop/ReduceMotion.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/desktop/MediaClock.h"
#include "platform/x11/X11.h"

namespace quill {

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

    std::optional<std::int32_t> animations;
    if (xcb_connection_t* c = x11::connection()) {
        const std::string selection = "_XSETTINGS_S" + std::to_string(x11::defaultScreenNumber());
        if (const std::uint32_t selAtom = x11::atom(selection.c_str(), true)) {
            auto* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selAtom), nullptr);
            if (reply) {
                const std::uint32_t owner = reply->owner;
                std::free(reply);
                if (owner) {
                    animations = xsettingsInteger(x11::propertyBytes(owner, x11::atom("_XSETTINGS_SETTINGS")),
                                                  "Gtk/EnableAnimations");
                }
            }
        }
    }
    return reduceMotionFrom(env, animations);
}

}  // namespace quill
