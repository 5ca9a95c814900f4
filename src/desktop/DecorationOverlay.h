#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "decorations/DecorationScene.h"
#include "desktop/DecorationPanelOrder.h"
#include "desktop/DesktopOverlayPlatform.h"
#include "desktop/ScreenLayout.h"
#include "platform/core/Geometry.h"
#include "platform/core/Uuid.h"

namespace quill {

class SnowScene;

// The desktop's decorations on the screens: one background window per screen that draws them,
// and, while the user edits them, one small edit panel over every editable decoration and every
// finished snowman. The panels draw their own item, so it shows at the panel's level, and turn
// presses, drags, keys and context menus into edits of the decoration scene. A snowman's panel
// opens the dress-up popover. Owned by the desktop stage, which starts and stops it with its own
// windows, hands it the fade and redraws it every frame. Main thread only.
class DecorationOverlay {
public:
    // Growth of a decoration's box into its panel.
    static constexpr double panelMargin = 12;
    // A window decoration's anchor lies this far inside a visible stretch of the window's edge.
    static constexpr double windowSpanMargin = 10;
    // The same for a snowman's base; its panel also reaches this far above its head.
    static constexpr double snowmanMargin = 22;
    static constexpr double snowmanPadding = 8;
    static constexpr double snowmanFallbackHalfWidth = 23;
    static constexpr double stringEndGrab = 13;
    static constexpr double resizeDistanceFloor = 1;
    static constexpr double stretchScaleFloor = 0.01;
    static constexpr double sagRate = 0.03;
    static constexpr double detachPull = 35;
    static constexpr double attachDistance = 18;
    static constexpr double attachMargin = 24;
    static constexpr double arrowStep = 8;

    // `platform` and `scene` outlive the overlay.
    DecorationOverlay(DesktopOverlayPlatform& platform, SnowScene& scene);
    ~DecorationOverlay();
    DecorationOverlay(const DecorationOverlay&) = delete;
    DecorationOverlay& operator=(const DecorationOverlay&) = delete;

    // Opens one background window per screen of `layout` (after closing everything).
    void start(const ScreenLayout& layout, double opacity);
    // Closes every window, panel and the popover, and ends a drag.
    void stop();
    // The stage's fade: below full opacity the decoration panels go and the backgrounds draw
    // every decoration; snowman panels stay.
    void setOpacity(double opacity);
    // One frame: the backgrounds' level and drawing and, when `interactive` (the stage runs) with
    // Christmas mode and edit mode on, the edit panels; otherwise every panel and the popover go.
    void redraw(bool interactive);
    // Snow Play runs: snowmen get no panels.
    bool snowPlayActive = false;

    // Where a decoration's panel takes the mouse: its whole rectangle, but for a light string
    // only a band along the wire with its two ends, so what lies under the string stays usable.
    static std::vector<Rect> inputArea(const DecorationItem& item, Point anchor, const Rect& panel);
    static constexpr double wireReachAbove = 10;
    static constexpr double wireReachBelow = 22;
    static constexpr double wireSlice = 12;

    // Opens the dress-up popover of a finished snowman beside `anchor` (root coordinates).
    void showSnowman(int stackID, const Rect& anchor);

    std::size_t backgroundCount() const { return backgrounds_.size(); }
    bool isDragging() const { return drag_.has_value(); }
    std::optional<int> popoverSnowman() const { return popoverSnowman_; }

private:
    struct Panel {
        std::unique_ptr<DecorationPanel> window;
        std::optional<Rect> frame;  // root coordinates, as last set
        std::optional<DecorationLevel> level;
    };
    // One press on a decoration panel: the decoration it holds for its whole length.
    struct Drag {
        Uuid id;
        Point grab;    // the pointer at the press, world space
        Point offset;  // anchor minus pointer at the press
        Point center;  // anchor at the press
        bool stretching = false;
        std::optional<std::pair<double, double>> resizeStart;  // scale and pointer distance
        bool moved = false;
    };

    // Each appends its shown panels, in drawing order.
    void updateSnowmen(std::vector<PanelSlot>& shown);
    void updateDecorations(std::vector<PanelSlot>& onDesktop, std::vector<PanelSlot>& onWindows);
    // Stacks the panels as `wanted` orders them, touching only what left that order.
    void stackPanels(const std::vector<PanelSlot>& wanted);
    DecorationPanel* panelWindow(const PanelKey& key);
    void removePanels();
    void place(Panel& panel, const PanelKey& key, const Rect& world, DecorationLevel level,
               const DecorationPanelPicture& picture);
    std::unique_ptr<DecorationPanel> makePanel(const Uuid& id);
    std::unique_ptr<DecorationPanel> makeSnowmanPanel(int stackID);
    void closePopover();

    void press(const Uuid& id, Point root);
    void drag(Point root);
    void release();
    void activate(const Uuid& id);
    void handleKey(DecorationPanel::Key key);
    std::vector<DecorationPanel::MenuEntry> menu(const Uuid& id);
    void moveSelection(double dx, double dy);
    // Selects the held decoration again when something else took the selection; false when it has
    // gone, which ends the drag.
    bool holdDragged();

    DesktopOverlayPlatform& platform_;
    SnowScene& scene_;
    ScreenLayout layout_;
    std::vector<std::unique_ptr<DecorationBackground>> backgrounds_;
    std::optional<DecorationLevel> backgroundLevel_;
    std::map<Uuid, Panel> inputs_;
    std::map<int, Panel> snowmanInputs_;
    // The panels' order as last stacked, and the panels placed anew since.
    std::vector<PanelSlot> stacked_;
    std::set<PanelKey> placedAnew_;
    std::unique_ptr<SnowmanPopoverWindow> popover_;
    std::optional<int> popoverSnowman_;
    std::optional<Drag> drag_;
};

}  // namespace quill
