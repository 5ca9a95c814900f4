#pragma once

#include <optional>

#include "desktop/RenderDiagnostics.h"

class QPaintDevice;
class QWindow;

namespace quill {

// What the recorder needs from the running application.
namespace RenderDiagnosticsHooks {

// Monotonic uptime, the Settings window looked up among the application's windows, the private
// report folder, and a writer that runs on a background thread.
RenderDiagnostics::Environment applicationEnvironment();

// The bitmap behind a painter's device (an image, or a window's backing store).
RenderDiagnostics::Bitmap describeBitmap(const QPaintDevice* device);

// Bits per pixel of the window's surface, nullopt without a window.
std::optional<int> windowDepthBitsPerPixel(const QWindow* window);

}  // namespace RenderDiagnosticsHooks

}  // namespace quill
