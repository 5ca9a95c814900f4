#include "platform/desktop/CompositorWatch.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

#include "platform/desktop/OverlayWindow.h"
#include "platform/x11/X11.h"

namespace quill {

CompositorWatch::CompositorWatch(QObject* parent) : QObject(parent) {
    active_ = query();
    timer_.setInterval(pollMs);
    connect(&timer_, &QTimer::timeout, this, &CompositorWatch::poll);
    timer_.start();
}

bool screenComposites(int screenNumber) {
    xcb_connection_t* c = x11::connection();
    if (!c) return true;  // not on X11: the platform composites or has no such notion
    // Without a visual with alpha every snow window would be opaque: as bad as no compositor.
    if (!hasAlphaVisual(screenNumber)) return false;
    const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber);
    const std::uint32_t selection = x11::atom(name.c_str());
    if (!selection) return false;
    auto* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    if (!reply) return false;
    const bool owned = reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

bool CompositorWatch::query() const { return screenComposites(x11::defaultScreenNumber()); }

void CompositorWatch::poll() {
    const bool now = query();
    if (now == active_) return;
    active_ = now;
    Q_EMIT activeChanged(now);
}

}  // namespace quill
