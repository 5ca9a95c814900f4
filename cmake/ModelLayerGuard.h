// Included first in every source of the model, the desktop host and the drawing layer by the build.
// Their code runs in tests without a display; xcb and Xlib belong to src/platform/x11 and reach
// these layers only through platform interfaces. Each name here is declared only by those headers
// (xcb.h, Xlib.h, X.h), never by the toolkit's own, which the drawing layer includes.
#pragma GCC poison xcb_connect xcb_generic_error_t XOpenDisplay XID
