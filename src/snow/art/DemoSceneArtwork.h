#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Geometry.h"

namespace quill {

class GraphicsContext;
class SnowScene;

// The backdrop of the demonstration desktop: a night sky with a moon and two hill silhouettes,
// designed for a 720 × 390 pt world, and the sample window that carries its snow.
namespace DemoScene {

// The demonstration world, and its sample window, whose top edge is the scene's only ledge.
inline const Rect frame{0, 0, 720, 390};
inline const Rect desktopWindow{115, 190, 490, 155};
inline constexpr std::uint64_t seed = 81;

// A new scene on the demonstration desktop: one display, the sample window's ledge (id 1, open
// 15 pt in from each side) and its bed seeded about 0.79 × powderDepth deep. Every call gives the
// same scene.
std::unique_ptr<SnowScene> scene(double powderDepth = 6);

// Draws the sky, moon and hills, and with `drawSampleWindow` the sample window at `window`.
void background(GraphicsContext& context, const Rect& frame, const Rect& window, bool drawSampleWindow);

// Draws the sample window stretched into `frame`, in the dark or the light style.
void drawWindow(GraphicsContext& context, const Rect& frame, bool light);

}  // namespace DemoScene

}  // namespace quill
