#include "platform/desktop/OverlayWindow.h"

#include <QShowEvent>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include "platform/desktop/X11.h"

namespace quill {

namespace {

constexpr std::uint32_t allDesktops = 0xFFFFFFFF;
constexpr std::uint32_t netWmStateAdd = 1;
constexpr std::uint32_t sourceApplication = 1;

}  // namespace

OverlayWindow::OverlayWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                          Qt::NoDropShadowWindowHint) {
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

    // An empty input shape: the server delivers every pointer event to the window below.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, 0,
                         nullptr);

    const std::uint32_t state = x11::atom("_NET_WM_STATE");
    const std::uint32_t states[] = {x11::atom("_NET_WM_STATE_ABOVE"), x11::atom("_NET_WM_STATE_STICKY"),
                                    x11::atom("_NET_WM_STATE_SKIP_TASKBAR"),
                                    x11::atom("_NET_WM_STATE_SKIP_PAGER")};
    const std::uint32_t desktop = x11::atom("_NET_WM_DESKTOP");
    if (!mapped) {
        // Before mapping, the window manager reads these properties once.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32, 4, states);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, desktop, XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    } else {
        // A mapped window asks the window manager instead.
        x11::sendRootMessage(window, state, netWmStateAdd, states[0], states[1], sourceApplication);
        x11::sendRootMessage(window, state, netWmStateAdd, states[2], states[3], sourceApplication);
        x11::sendRootMessage(window, desktop, allDesktops, sourceApplication);
    }
    xcb_flush(c);
}

}  // namespace quill
