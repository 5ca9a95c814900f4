#include "platform/desktop/OverlayWindow.h"

#include <xcb/xcb.h>

#include <QShowEvent>
#include <QSurfaceFormat>
#include <cstdlib>

#include "platform/desktop/CompositorWatch.h"
#include "platform/x11/X11.h"
#include "platform/x11/X11DecorationWindows.h"
#include "platform/x11/X11WindowProperties.h"

namespace quill {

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

bool createWithAlphaVisual(QWidget& widget) {
    if (!widget.testAttribute(Qt::WA_WState_Created)) {
        // The toolkit's window takes the default format when it is made, here and nowhere else.
        const QSurfaceFormat saved = QSurfaceFormat::defaultFormat();
        QSurfaceFormat argb = saved;
        argb.setRedBufferSize(8);
        argb.setGreenBufferSize(8);
        argb.setBlueBufferSize(8);
        argb.setAlphaBufferSize(8);
        QSurfaceFormat::setDefaultFormat(argb);
        widget.winId();
        QSurfaceFormat::setDefaultFormat(saved);
    }
    xcb_connection_t* c = x11::connection();
    if (!c) return true;
    const auto id = static_cast<xcb_window_t>(widget.winId());
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    const bool alpha = geometry && geometry->depth == 32;
    std::free(geometry);
    return alpha;
}

bool hasAlphaVisual(int screenNumber) {
    xcb_connection_t* c = x11::connection();
    if (!c) return true;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) return false;
    for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem; xcb_depth_next(&depths)) {
        if (depths.data->depth != 32) continue;
        for (auto v = xcb_depth_visuals_iterator(depths.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000 &&
                v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF) {
                return true;
            }
        }
    }
    return false;
}

void OverlayWindow::placeOn(const QRect& rootRect, QScreen* screen) {
    if (screen && screen != this->screen()) setScreen(screen);
    setGeometry(rootRect);
}

quint32 OverlayWindow::nativeId() const {
    return testAttribute(Qt::WA_WState_Created) ? static_cast<quint32>(winId()) : 0;
}

bool OverlayWindow::makeNative() {
    // The hints are in place before the window is mapped.
    const bool alpha = createWithAlphaVisual(*this);
    applyHints(false);
    // The default screen's compositor is watched by the caller; another X screen is checked here.
    // Where nobody composites, the window would paint black over the whole screen.
    return alpha && screenComposites(xScreenNumber());
}

void OverlayWindow::present() {
    if (makeNative()) show();
}

int OverlayWindow::xScreenNumber() const {
    xcb_connection_t* c = x11::connection();
    const std::uint32_t window = nativeId();
    if (!c || !window) return x11::defaultScreenNumber();
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (!tree) return x11::defaultScreenNumber();
    const xcb_window_t root = tree->root;
    std::free(tree);
    int n = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it), ++n) {
        if (it.data->root == root) return n;
    }
    return x11::defaultScreenNumber();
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
    x11::setInputShape(window, {});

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
