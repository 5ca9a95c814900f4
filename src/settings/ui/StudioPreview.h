#pragma once

#include <QPointer>
#include <functional>
#include <optional>

#include "decorations/DecorationScene.h"
#include "platform/core/Geometry.h"
#include "settings/ui/PreviewSurface.h"
#include "settings/ui/SnowmanPopover.h"

namespace quill {

// The Decorate section's live preview of the studio's demonstration scene. While decoration
// editing is on, the mouse selects, drags, resizes and stretches decorations here; every edit is
// made on the preview's own decorations and announced through `edited`, which carries it to the
// desktop. A press on the demonstration snowman opens its dress-up popover, which dresses only the
// preview's snowman.
class StudioPreviewSurface : public PreviewSurface {
    Q_OBJECT
public:
    // A light-string press this close to either end, measured across, stretches the string.
    static constexpr double lightsEndReach = 12;
    // Where the snowman stands when no decoration sits on the sample window, and its hit box.
    static constexpr double snowmanInsetX = 72;
    static constexpr double snowmanInsetY = 19;
    static constexpr double snowmanHalfWidth = 27;
    static constexpr double snowmanHeadroom = 25;

    // `scene` must outlive the surface.
    explicit StudioPreviewSurface(SnowScene& scene, QWidget* parent = nullptr);
    ~StudioPreviewSurface() override;

    // Called after every mouse edit and every release.
    std::function<void()> edited;

    // The complete snowman whose hit box holds the world point.
    std::optional<int> snowmanAt(Point p) const;
    // The last dress-up popover opened, while it exists.
    SnowmanPopover* snowmanPopover() const { return snowmanPopover_; }

    bool resizingLights() const { return resizingLights_; }
    bool resizing() const { return resizeStart_.has_value(); }

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    struct ResizeStart {
        double scale;
        double distance;
    };

    std::optional<Point> selectedAnchor(std::optional<DecorationItem>& item) const;
    void notify();
    void presentSnowman(int stackID, Point p);

    bool resizingLights_ = false;
    std::optional<ResizeStart> resizeStart_;
    Point dragOffset_{0, 0};
    QPointer<SnowmanPopover> snowmanPopover_;
};

}  // namespace quill
