// Must not compile: model code reaching the X server through Xlib.
#include <X11/Xlib.h>
