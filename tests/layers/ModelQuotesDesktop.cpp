// Must not compile: a model source in snow/ quoting its way up into the desktop host.
#include "../desktop/PointerState.h"
