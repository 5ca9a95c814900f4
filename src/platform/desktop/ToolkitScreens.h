#pragma once

#include "desktop/ScreenLayout.h"

class QScreen;

namespace quill {

// The screens Qt knows of now, in device pixels (root coordinates), also when the toolkit scales.
ScreenLayout currentScreenLayout();

// The toolkit's screen of a screen of the current layout, found by its identifier; null when it
// is gone. Each X screen of a server has a root of its own, so a window must be made on it.
QScreen* toolkitScreenFor(const ScreenInfo& screen);

// Root coordinates of a point the toolkit gives in its own units.
Point rootPointFromToolkit(double x, double y);

}  // namespace quill
