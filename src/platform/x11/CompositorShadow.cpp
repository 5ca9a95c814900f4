/*
 * Writes a single 32-bit zero into the window's _COMPTON_SHADOW property and flushes, so that the
 * request leaves at once instead of waiting in xcb's buffer.
 */
#include "platform/x11/CompositorShadow.h"

#include <xcb/xcb.h>

#include "platform/x11/X11.h"

namespace quill::x11 {

void declineCompositorShadow(std::uint32_t window) {
    xcb_connection_t* c = connection();
    const std::uint32_t property = atom("_COMPTON_SHADOW");
    if (!c || !window || !property) return;
    const std::uint32_t none = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_CARDINAL, 32, 1, &none);
    xcb_flush(c);
}

}  // namespace quill::x11
