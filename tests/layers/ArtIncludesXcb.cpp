// Must not compile: drawing code reaching the X server.
#include <xcb/xcb.h>
