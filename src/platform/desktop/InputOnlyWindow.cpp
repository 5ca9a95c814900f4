/*
 * Makes an invisible X window that catches the left mouse button and reports presses, drags and
 * releases to callbacks in root coordinates. The constructor creates the cursors and the window,
 * then installs the object as a native event filter, which picks out its own events by window id.
 * A press that the down callback accepts closes the hand cursor, and the release opens it again.
 * Without an X connection window_ stays 0, which tells the destructor, setGeometry and setCursor
 * to leave the server alone.
 */
#include "platform/desktop/InputOnlyWindow.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstring>

#include "platform/x11/X11.h"

namespace quill {

namespace {

// Glyphs of the server's standard cursor font: a hand, and the four-way arrow of a held drag.
constexpr std::uint16_t handGlyph = 60;
constexpr std::uint16_t dragGlyph = 52;

// The caller owns the cursor and must free it. In the cursor font each shape is followed by its
// mask, hence glyph + 1: shape 60 goes with mask 61, drawn black on white.
std::uint32_t glyphCursor(xcb_connection_t* c, std::uint16_t glyph) {
    const xcb_font_t font = xcb_generate_id(c);
    static const char name[] = "cursor";
    xcb_open_font(c, font, sizeof name - 1, name);
    const xcb_cursor_t cursor = xcb_generate_id(c);
    xcb_create_glyph_cursor(c, cursor, font, font, glyph, glyph + 1, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF);
    xcb_close_font(c, font);
    return cursor;
}

// X coordinates are 16 bits; a rectangle is kept within them and at least one pixel in size.
QRect toX(const QRect& r) {
    const int x = std::clamp(r.x(), -32768, 32767);
    const int y = std::clamp(r.y(), -32768, 32767);
    // The server refuses a zero size, so a 0 by 0 rectangle becomes 1 by 1. Corner and size are
    // clamped separately: x -40000 with width 100 becomes x -32768, still 100 wide.
    return {x, y, std::clamp(r.width(), 1, 65535), std::clamp(r.height(), 1, 65535)};
}

}  // namespace

InputOnlyWindow::InputOnlyWindow(const QRect& rootRect, const QString& title, Handlers handlers)
    : handlers_(std::move(handlers)), rect_(toX(rootRect)) {
    xcb_connection_t* c = x11::connection();
    const std::uint32_t root = x11::rootWindow();
    if (!c || !root) return;

    openCursor_ = glyphCursor(c, handGlyph);
    closedCursor_ = glyphCursor(c, dragGlyph);
    window_ = xcb_generate_id(c);
    // Unmanaged: a window manager would frame it and hand it the focus.
    const std::uint32_t values[] = {
        1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_BUTTON_1_MOTION, openCursor_};
    // The values must follow the order of the mask bits: override-redirect, events, cursor. An
    // input-only window must have depth 0 and border 0, or the server rejects it.
    xcb_create_window(c, 0, window_, root, static_cast<std::int16_t>(rect_.x()), static_cast<std::int16_t>(rect_.y()),
                      static_cast<std::uint16_t>(rect_.width()), static_cast<std::uint16_t>(rect_.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK | XCB_CW_CURSOR, values);
    const QByteArray name = title.toUtf8();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(name.size()), name.constData());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, x11::atom("_NET_WM_NAME"), x11::atom("UTF8_STRING"), 8,
                        static_cast<std::uint32_t>(name.size()), name.constData());
    const std::uint32_t pid = static_cast<std::uint32_t>(QCoreApplication::applicationPid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, x11::atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_map_window(c, window_);
    // Above the snow windows, which were mapped before it.
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

InputOnlyWindow::~InputOnlyWindow() {
    if (!window_) return;
    // The filter goes first, so no event reaches the object while its window is torn down. The
    // application object may already be gone.
    if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    if (xcb_connection_t* c = x11::connection()) {
        xcb_destroy_window(c, window_);
        xcb_free_cursor(c, openCursor_);
        xcb_free_cursor(c, closedCursor_);
        xcb_flush(c);
    }
}

void InputOnlyWindow::setGeometry(const QRect& rootRect) {
    const QRect r = toX(rootRect);
    if (r == rect_) return;
    // Kept even without a window, so geometry() still tells the last rectangle, as clamped by toX.
    rect_ = r;
    xcb_connection_t* c = x11::connection();
    if (!c || !window_) return;
    // A negative position keeps its bits: -5 is sent as 0xFFFFFFFB, whose low 16 bits the server
    // reads as -5.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(r.x()), static_cast<std::uint32_t>(r.y()),
                                    static_cast<std::uint32_t>(r.width()), static_cast<std::uint32_t>(r.height())};
    xcb_configure_window(c, window_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(c);
}

void InputOnlyWindow::setCursor(bool closed) {
    xcb_connection_t* c = x11::connection();
    if (!c || !window_) return;
    const std::uint32_t cursor = closed ? closedCursor_ : openCursor_;
    xcb_change_window_attributes(c, window_, XCB_CW_CURSOR, &cursor);
    xcb_flush(c);
}

bool InputOnlyWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by a client's request; with it masked off, they are
    // handled like the server's own.
    switch (event->response_type & 0x7F) {
        case XCB_BUTTON_PRESS: {
            const auto* e = static_cast<const xcb_button_press_event_t*>(message);
            if (e->event != window_) return false;
            if (e->detail == XCB_BUTTON_INDEX_1 && handlers_.down && handlers_.down({e->root_x, e->root_y})) {
                setCursor(true);
            }
            // True keeps the event from the toolkit, also for the other buttons and for a press
            // that down refused.
            return true;
        }
        case XCB_MOTION_NOTIFY: {
            const auto* e = static_cast<const xcb_motion_notify_event_t*>(message);
            if (e->event != window_) return false;
            if (handlers_.move) handlers_.move({e->root_x, e->root_y});
            return true;
        }
        case XCB_BUTTON_RELEASE: {
            const auto* e = static_cast<const xcb_button_release_event_t*>(message);
            if (e->event != window_) return false;
            if (e->detail == XCB_BUTTON_INDEX_1) {
                // Called even when down refused the press, so the handler must cope with a release
                // that ends no drag.
                if (handlers_.up) handlers_.up({e->root_x, e->root_y});
                setCursor(false);
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace quill
