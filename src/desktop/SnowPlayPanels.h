#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/DesktopOverlayPlatform.h"
#include "desktop/ScreenLayout.h"
#include "desktop/SnowPlayRegions.h"
#include "platform/core/Geometry.h"

namespace quill {

class SnowScene;

// The input panels of Snow Play: one small panel over every powder bed and snowball a press can
// take, laid out anew every little while, and the one drag that a press on a panel started.
class SnowPlayPanels {
public:
    static constexpr double layoutInterval = 0.14;

    // `platform` and `scene` outlive the panels. `accepting` answers whether a press may take hold.
    SnowPlayPanels(DesktopOverlayPlatform& platform, SnowScene& scene, std::function<bool()> accepting);
    ~SnowPlayPanels();
    SnowPlayPanels(const SnowPlayPanels&) = delete;
    SnowPlayPanels& operator=(const SnowPlayPanels&) = delete;

    // Lays one input panel over every Snow Play target, reusing panels by target.
    void update(const ScreenLayout& layout);
    // Lays the panels out when the last layout is old enough and no drag holds them.
    void updateIfDue(double now, const ScreenLayout& layout);
    // Closes every panel: a held snowball is abandoned, a carried snowman goes back.
    void clear();
    // Ends the drag a panel's press started, at a place in world space.
    void finishActiveDrag(Point world);
    // The next frame lays the panels out.
    void layOutSoon() { layoutTick_ = 0; }

    const std::optional<PlayTarget>& activeTarget() const { return activeTarget_; }
    std::vector<PlayTarget> targets() const;

private:
    bool press(const PlayTarget& target, Point root);
    void drag(const PlayTarget& target, Point root);
    void release(const PlayTarget& target, Point root);

    DesktopOverlayPlatform& platform_;
    SnowScene& scene_;
    std::function<bool()> accepting_;
    ScreenLayout layout_;  // the screens the panels were laid out on
    std::map<PlayTarget, std::unique_ptr<InputPanel>> panels_;
    std::map<PlayTarget, Rect> frames_;
    std::optional<PlayTarget> activeTarget_;
    double layoutTick_ = 0;
};

}  // namespace quill
