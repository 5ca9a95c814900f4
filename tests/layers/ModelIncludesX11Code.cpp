// Must not compile: model code reaching into the application layer.
#include "platform/x11/X11Pointer.h"
