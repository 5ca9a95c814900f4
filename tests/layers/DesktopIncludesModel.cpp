// Must compile: what each layer may include, so that the refusals above are not accidents.
#include "desktop/DesktopOverlay.h"
#include "platform/core/Geometry.h"
#include "snow/SnowScene.h"
