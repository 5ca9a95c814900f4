/*
 * Answers questions about the X server over the connection Qt already holds: root window, atoms,
 * property bytes and XSETTINGS data. connection() is asked afresh on each call, and without one
 * its callers return 0, null or an empty result. xsettingsBytes() builds on the rest: atoms name
 * the selection, its owner is the window to read, and propertyBytes() fetches the data.
 */
#include "platform/x11/X11.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/x11/X11AtomCache.h"
#include "platform/x11/XcbReply.h"

namespace quill::x11 {

xcb_connection_t* connection() {
    auto* app = qGuiApp;
    if (!app) return nullptr;
    auto* native = app->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

int defaultScreenNumber() {
    // Qt opens the display named by $DISPLAY; its screen number follows the dot.
    const char* display = std::getenv("DISPLAY");
    if (!display) return 0;
    const char* colon = std::strrchr(display, ':');
    if (!colon) return 0;
    // Searching from the last colon skips dots in a host name: "a.b:0.1" gives 1, while ":0" has
    // no dot and gives 0.
    const char* dot = std::strchr(colon, '.');
    return dot ? std::atoi(dot + 1) : 0;
}

std::uint32_t rootWindow() {
    xcb_connection_t* c = connection();
    if (!c) return 0;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Stops at the last screen when the number is too high: 3 with two screens ends on the second,
    // where screenOf() would return null.
    for (int n = defaultScreenNumber(); n > 0 && it.rem > 1; --n) xcb_screen_next(&it);
    return it.rem > 0 ? it.data->root : 0;
}

namespace {

AtomCache* atoms() {
    xcb_connection_t* c = connection();
    if (!c) return nullptr;
    static std::unique_ptr<AtomCache> cache;
    if (!cache || cache->connection() != c) cache = std::make_unique<AtomCache>(c);
    return cache.get();
}

}  // namespace

std::uint32_t atom(const char* name, bool onlyIfExists) {
    AtomCache* cache = atoms();
    if (!cache) return 0;
    return onlyIfExists ? cache->existing(name) : cache->atom(name);
}

xcb_screen_t* screenOf(xcb_connection_t* c, int number) {
    if (!c || number < 0) return nullptr;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < number && it.rem; ++i) xcb_screen_next(&it);
    return it.rem ? it.data : nullptr;
}

std::vector<std::uint8_t> propertyBytes(std::uint32_t window, std::uint32_t property) {
    std::vector<std::uint8_t> out;
    xcb_connection_t* c = connection();
    if (!c || !window || !property) return out;
    // The length counts 32-bit units, so up to 4 MiB is read and a longer value is cut there.
    auto cookie = xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 20);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply) return out;
    const int len = xcb_get_property_value_length(reply);
    if (len > 0) {
        const auto* p = static_cast<const std::uint8_t*>(xcb_get_property_value(reply));
        out.assign(p, p + len);
    }
    // p points into the reply, so the reply is freed only after the copy.
    std::free(reply);
    return out;
}

std::optional<std::vector<std::uint8_t>> xsettingsBytes() {
    xcb_connection_t* c = connection();
    if (!c) return std::nullopt;
    // Atoms nobody made yet mean no manager ever ran.
    const std::string selectionName = "_XSETTINGS_S" + std::to_string(defaultScreenNumber());
    const std::uint32_t selection = atom(selectionName.c_str(), true);
    const std::uint32_t settings = atom("_XSETTINGS_SETTINGS", true);
    if (!selection || !settings) return std::nullopt;
    auto owner = xcb::reply<xcb_get_selection_owner_reply_t>(c, xcb_get_selection_owner(c, selection),
                                                             xcb_get_selection_owner_reply);
    if (!owner || owner->owner == XCB_NONE) return std::nullopt;
    auto bytes = propertyBytes(owner->owner, settings);
    // An owner that went away between the two requests also leaves the bytes empty, and counts as
    // no manager.
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

}  // namespace quill::x11
