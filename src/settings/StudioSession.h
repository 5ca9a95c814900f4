#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/Observable.h"
#include "snow/SnowScene.h"

namespace quill {

// The frames of a scene's ledges by window: where its window decorations may go.
WindowFrames ledgeFrames(const SnowScene& scene);

// The decoration studio's model: the desktop scene, whose decorations the studio edits for real,
// and the demonstration scene that the Christmas and Decorate previews show. It also keeps the
// studio's small interface state across openings of the Settings window.
class StudioSession {
public:
    // The sample window of the demonstration desktop: a window item's offset along it is carried
    // to the real window in proportion.
    static inline const Rect sampleWindow{115, 190, 490, 155};

    // `desktop` must outlive the session. `preview` is a fresh demonstration scene (one display,
    // the sample window as ledge 1); the session switches its Christmas mode on and stands one
    // classic snowman on it.
    StudioSession(SnowScene& desktop, std::unique_ptr<SnowScene> preview);
    StudioSession(const StudioSession&) = delete;
    StudioSession& operator=(const StudioSession&) = delete;

    SnowScene& desktop() { return desktop_; }
    SnowScene& preview() { return *preview_; }

    // The line under the studio's palette.
    Property<std::optional<std::string>> message;
    Property<std::string> decorationGroup{"All"};
    // The "remove all" confirmation is up; Escape then leaves edit mode alone.
    Property<bool> confirmDecorationClear{false};

    // Copies the desktop's decorations into the preview, as the studio shows them.
    void mirrorDesktop();

    // Carries the preview's selected decoration back to the desktop item with its id: size, span and
    // sag, and the place along its window or on its display. A preview item that still equals the
    // mirror of the desktop item only selects it: the mirror's rounding would otherwise shift the
    // item and save it on a click that moved nothing.
    void applyPreviewEdit();

private:
    SnowScene& desktop_;
    std::unique_ptr<SnowScene> preview_;
};

}  // namespace quill
