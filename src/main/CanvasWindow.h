#pragma once

#include <QRegion>

#include "desktop/ScreenLayout.h"
#include "platform/core/Geometry.h"
#include "platform/desktop/OverlayWindow.h"

namespace quill {

class SnowScene;

// A click-through window showing one screen's layer of the shared scene, the snow or the
// decorations: each frame repaints only what changed in the window's picture and shows only that
// part; nothing when nothing moved.
class CanvasWindow : public OverlayWindow {
public:
    enum class Layer { snow, decorations };

    // Brings the picture up to the scene and shows the changed part: at once from memory shared
    // with the X server, else marked for the toolkit to paint and returned.
    virtual QRegion markChanges() = 0;
    // Makes the native window and brings its picture up to the scene without showing it, so that
    // showing it later costs a frame only the put of what it shows.
    virtual void prepare() = 0;
};

// A window showing `layer` over one screen, placed on it at `opacity` and not yet shown. `scene`
// outlives the window.
CanvasWindow* makeCanvasWindow(const SnowScene& scene, const ScreenInfo& screen, const ScreenLayout& layout,
                               double opacity, CanvasWindow::Layer layer);

}  // namespace quill
