#pragma once

#include <string>

#include "platform/core/Geometry.h"

class QPainter;

namespace quill {

class SnowScene;

// Draws one snow scene for one world rectangle into the painter of the view that hosts it: the
// full snow layer of a screen, the decorations-only layer of a screen, a Settings preview or the
// decoration studio's preview. The host view calls draw() from its paint event with its own size;
// the whole view is redrawn every time. The scene and the world rectangle stay as created; the
// owner sets the role flags once, right after creating the canvas. The scene must outlive the
// canvas (its owner keeps both).
class SnowCanvas {
public:
    SnowCanvas(const SnowScene& scene, const Rect& worldFrame);

    const SnowScene& scene() const { return *scene_; }
    const Rect& worldFrame() const { return worldFrame_; }
    // The size a host view starts with: the world rectangle's.
    Size initialSize() const { return worldFrame_.size; }

    // Only the desktop decorations and the visiting characters.
    bool decorationsOnly = false;
    // The demonstration desktop scaled into the view; takes precedence over decorationsOnly.
    bool preview = false;
    // With preview: through the decoration studio's rendering.
    bool studioPreview = false;

    // Draws into the view's bounds (0, 0, size); nothing without an active painter or with empty
    // bounds.
    void draw(QPainter* painter, const Size& size) const;

    // "snow", "decorations" or "preview", "@", and the world rectangle's whole-number origin: the
    // name under which a render-timing recorder files this canvas's frames.
    std::string roleText() const;

private:
    const SnowScene* scene_;
    Rect worldFrame_;
};

}  // namespace quill
