// Must not compile: model code reaching up into the desktop host.
#include "desktop/DesktopOverlay.h"
