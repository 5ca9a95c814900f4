#pragma once

#include "platform/core/Geometry.h"

namespace quill {

class GraphicsContext;

// The backdrop of the demonstration desktop: a night sky with a moon and two hill silhouettes,
// designed for a 720 × 390 pt world, and the sample window that carries its snow.
namespace DemoScene {

// Draws the sky, moon and hills, and with `drawSampleWindow` the sample window at `window`.
void background(GraphicsContext& context, const Rect& frame, const Rect& window, bool drawSampleWindow);

// Draws the sample window stretched into `frame`, in the dark or the light style.
void drawWindow(GraphicsContext& context, const Rect& frame, bool light);

}  // namespace DemoScene

}  // namespace quill
