/*
 * Asks the X server for the pointer's position and primary button over a connection opened on
 * first use and replaced once it breaks. A request can be sent early: its sequence number waits in
 * pending_ until query() collects the answer or dropPrefetch() discards it. That number means
 * something only on the connection that sent it, so connect() drops both together.
 */
#include "platform/x11/X11Pointer.h"

#include <xcb/xcb.h>

#include "platform/x11/X11.h"
#include "platform/x11/XcbReply.h"

namespace quill {

// Owns the connection. xcb_connect returns an object even when it fails, so the early returns in
// connect() also rely on this destructor to free it.
struct X11Pointer::Connection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = XCB_NONE;
    ~Connection() {
        if (c) xcb_disconnect(c);
    }
};

X11Pointer::X11Pointer(std::string displayName) : displayName_(std::move(displayName)) {}
X11Pointer::~X11Pointer() = default;

bool X11Pointer::connect() {
    if (connection_ && xcb_connection_has_error(connection_->c)) {
        connection_.reset();
        pending_.reset();
    }
    if (connection_) return true;
    auto conn = std::make_unique<Connection>();
    int screen = 0;
    conn->c = xcb_connect(displayName_.empty() ? nullptr : displayName_.c_str(), &screen);
    if (xcb_connection_has_error(conn->c)) return false;
    const xcb_screen_t* s = x11::screenOf(conn->c, screen);
    if (!s) return false;
    conn->root = s->root;
    connection_ = std::move(conn);
    return true;
}

std::optional<PointerState> X11Pointer::query() {
    if (!connect()) return std::nullopt;
    const xcb_query_pointer_cookie_t cookie =
        pending_ ? xcb_query_pointer_cookie_t{*pending_} : xcb_query_pointer(connection_->c, connection_->root);
    pending_.reset();
    auto r = xcb::reply<xcb_query_pointer_reply_t>(connection_->c, cookie, xcb_query_pointer_reply);
    if (!r) {
        // A missing reply can also be a plain X error, which leaves the connection usable; only a
        // broken one is given up.
        if (xcb_connection_has_error(connection_->c)) connection_.reset();
        return std::nullopt;
    }
    // Button 1 after the user's button mapping: the primary button, whichever hand it is under.
    return PointerState{Point{double(r->root_x), double(r->root_y)}, (r->mask & XCB_BUTTON_MASK_1) != 0};
}

void X11Pointer::prefetch() {
    if (pending_ || !connect()) return;
    pending_ = xcb_query_pointer(connection_->c, connection_->root).sequence;
    // Without the flush the request could sit in the output buffer until query(), and nothing
    // would be gained.
    xcb_flush(connection_->c);
}

void X11Pointer::dropPrefetch() {
    if (!pending_) return;
    // The answer is read off the connection whenever it comes; nothing waits for it.
    if (connection_) xcb_discard_reply(connection_->c, *pending_);
    pending_.reset();
}

}  // namespace quill
