#include "platform/desktop/OverlayWindow.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QShowEvent>

#include "platform/x11/X11.h"

namespace quill {

namespace {

constexpr std::uint32_t allDesktops = 0xFFFFFFFF;

}  // namespace

OverlayWindow::OverlayWindow(QWidget* parent)
    // Not managed by the window manager: a manager puts a frame around a managed window, and
    // frames do not follow the client's input shape, so the frame would catch every click.
    // An unmanaged window stays above managed ones and is on every desktop by nature.
    : QWidget(parent, Qt::Window | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("Quillmere"));
}

void OverlayWindow::placeOn(const QRect& rootRect) { setGeometry(rootRect); }

quint32 OverlayWindow::nativeId() const {
    return testAttribute(Qt::WA_WState_Created) ? static_cast<quint32>(winId()) : 0;
}

void OverlayWindow::present() {
    winId();  // creates the native window so the hints are in place before it is mapped
    applyHints(false);
    show();
}

void OverlayWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyHints(true);
}

void OverlayWindow::applyHints(bool mapped) {
    xcb_connection_t* c = x11::connection();
    const std::uint32_t window = nativeId();
    if (!c || !window) return;

    // An empty input shape: the server delivers every pointer event to the window below. (A request
    // of an extension the server lacks would close the connection.)
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    if (shape != nullptr && shape->present) {
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, 0,
                             nullptr);
    }

    const std::uint32_t state = x11::atom("_NET_WM_STATE");
    const std::uint32_t states[] = {x11::atom("_NET_WM_STATE_ABOVE"), x11::atom("_NET_WM_STATE_STICKY"),
                                    x11::atom("_NET_WM_STATE_SKIP_TASKBAR"), x11::atom("_NET_WM_STATE_SKIP_PAGER")};
    const std::uint32_t desktop = x11::atom("_NET_WM_DESKTOP");
    if (!mapped) {
        // Told to pagers, taskbars and compositors, which read them also from unmanaged windows.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32, 4, states);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, desktop, XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    } else {
        // Above everything mapped before it.
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
    xcb_flush(c);
}

}  // namespace quill
