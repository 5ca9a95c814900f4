/*
 * Lists, restacks and shapes windows over the application's connection. desktopWindows() keeps the
 * result of readDesktopWindows(), which takes the client list from the root, picks the clients of
 * desktop type and climbs from each to its frame with topLevelOf(). restack() and setInputShape()
 * send their changes unchecked and flush, so a refusal by the server is not reported to the
 * caller.
 */
#include "platform/x11/X11DecorationWindows.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/x11/X11.h"
#include "platform/x11/X11PropertyValue.h"
#include "platform/x11/X11RootChanges.h"
#include "platform/x11/XcbReply.h"

namespace quill::x11 {

namespace {

using xcb::propertyValue;
using xcb::reply;

constexpr int deepestAncestry = 16;
// Counted in 32-bit units: up to 16384 window ids, or 64 KiB, are read.
constexpr std::uint32_t listLongs = 16384;

// The child of the root holding the window: the window manager's frame of a managed window.
xcb_window_t topLevelOf(xcb_connection_t* c, xcb_window_t window, xcb_window_t root) {
    // For a client inside a frame, the first query gives the frame as parent, the second gives the
    // root, and the frame is returned. A failed query or the depth limit ends the climb at the
    // window reached so far, which then need not be a child of the root.
    for (int depth = 0; depth < deepestAncestry; ++depth) {
        auto tree = reply<xcb_query_tree_reply_t>(c, xcb_query_tree(c, window), xcb_query_tree_reply);
        if (!tree || tree->parent == root || tree->parent == XCB_WINDOW_NONE) return window;
        window = tree->parent;
    }
    return window;
}

std::vector<std::uint32_t> readDesktopWindows() {
    std::vector<std::uint32_t> out;
    xcb_connection_t* c = connection();
    const xcb_window_t root = rootWindow();
    const xcb_atom_t typeAtom = atom("_NET_WM_WINDOW_TYPE");
    const xcb_atom_t desktopType = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    if (!c || !root || !typeAtom || !desktopType) return out;
    auto list = reply<xcb_get_property_reply_t>(
        c, xcb_get_property(c, 0, root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, listLongs),
        xcb_get_property_reply);
    const std::vector<std::uint32_t> clients = propertyCardinals(propertyValue(list.get()));
    // Every client's types asked for at once: one round trip whatever their number.
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(clients.size());
    for (std::uint32_t client : clients) {
        cookies.push_back(xcb_get_property(c, 0, client, typeAtom, XCB_ATOM_ATOM, 0, 64));
    }
    // Holds the desktop type alone, so a non-empty list of names below is taken to mean that the
    // client has that type.
    const std::unordered_map<std::uint32_t, std::string> known = {{desktopType, "_NET_WM_WINDOW_TYPE_DESKTOP"}};
    for (std::size_t i = 0; i < clients.size(); ++i) {
        auto types = reply<xcb_get_property_reply_t>(c, cookies[i], xcb_get_property_reply);
        if (!propertyAtomNames(propertyValue(types.get()), known).empty())
            out.push_back(topLevelOf(c, clients[i], root));
    }
    return out;
}

}  // namespace

std::vector<std::uint32_t> rootChildren() {
    std::vector<std::uint32_t> out;
    xcb_connection_t* c = connection();
    const xcb_window_t root = rootWindow();
    if (!c || !root) return out;
    auto tree = reply<xcb_query_tree_reply_t>(c, xcb_query_tree(c, root), xcb_query_tree_reply);
    if (!tree) return out;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    out.assign(children, children + xcb_query_tree_children_length(tree.get()));
    return out;
}

const std::vector<std::uint32_t>& desktopWindows() {
    static std::optional<std::uint64_t> readAt;
    static std::vector<std::uint32_t> windows;
    const std::uint64_t generation = RootChangeLog::shared().generation(RootChange::stacking);
    // readAt starts empty, so the first call reads whatever the generation is. The generation is
    // taken before the read: a change logged during it makes the next call read again instead of
    // being missed. The returned reference shows the new list after such a read.
    if (readAt != generation) {
        windows = readDesktopWindows();
        readAt = generation;
    }
    return windows;
}

void restack(std::uint32_t window, const StackPlace& place) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    const std::uint32_t mode = place.mode == StackPlace::Mode::above ? XCB_STACK_MODE_ABOVE : XCB_STACK_MODE_BELOW;
    if (place.sibling) {
        // The values must follow the order of the mask bits, sibling before stack mode. Without a
        // sibling the mode applies to the whole stack: above means the top, below the bottom.
        const std::uint32_t values[] = {*place.sibling, mode};
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    } else {
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    }
    xcb_flush(c);
}

void setInputShape(std::uint32_t window, const std::vector<ShapeRect>& rects) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    // A request of an extension the server lacks would close the connection.
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    if (!shape || !shape->present) return;
    std::vector<xcb_rectangle_t> xs;
    xs.reserve(rects.size());
    for (const ShapeRect& r : rects) xs.push_back(xcb_rectangle_t{r.x, r.y, r.width, r.height});
    // The rectangles are relative to the window's origin, as both offsets are 0, and may come in
    // any order. With an empty list the count is 0 and the input region becomes empty.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                         static_cast<std::uint32_t>(xs.size()), xs.data());
    xcb_flush(c);
}

}  // namespace quill::x11
