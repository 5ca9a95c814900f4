// Included first in every model and desktop source by the build. Model code runs in tests without a
// display; xcb belongs to src/platform/x11 and reaches the model only through platform interfaces.
#pragma GCC poison xcb_connection_t xcb_generic_error_t
