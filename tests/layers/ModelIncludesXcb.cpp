// Must not compile: model code reaching the X server.
#include <xcb/xcb.h>
