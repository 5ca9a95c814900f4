#pragma once

#include "desktop/ScreenLayout.h"

namespace quill {

// The screens Qt knows of now, in device pixels (root coordinates), also when the toolkit scales.
ScreenLayout currentScreenLayout();

// Root coordinates of a point the toolkit gives in its own units.
Point rootPointFromToolkit(double x, double y);

}  // namespace quill
