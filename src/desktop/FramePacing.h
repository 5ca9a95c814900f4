#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/DesktopOverlayPlatform.h"
#include "desktop/ScreenLayout.h"

namespace quill {

class SnowScene;

// The stage's frames: one snow window per screen, the display link that paces them, the rate it
// is asked for, and the fades that show and hide the windows on pause and resume.
class FramePacing {
public:
    static constexpr double fadeDuration = 0.5;
    static constexpr double preferredFrameRate = 60;
    static constexpr double minimumFrameRate = 30;
    // While nothing in the scene moves by itself.
    static constexpr double idleFrameRate = 10;

    // `platform` outlives the pacing.
    explicit FramePacing(OverlayPlatform& platform);
    ~FramePacing();
    FramePacing(const FramePacing&) = delete;
    FramePacing& operator=(const FramePacing&) = delete;

    // A fade starts from `opacity` now.
    void beginFade(double opacity);
    // Opens a snow window on every screen and starts the display link. `scene` outlives the windows.
    void open(const ScreenLayout& layout, const SnowScene& scene, std::function<void(double)> onFrame);
    // Stops the frames and closes the windows.
    void close();

    // Seconds since the last frame, 0 for the first; the frame becomes the last.
    double step(double now);
    // The next frame starts the clock again; fades measure from now.
    void restartClock();
    void advanceFade(double target, bool immediately);
    // Full opacity at once.
    void showFully();

    // Asks the windows to draw at the next pass, unless they already show an empty scene.
    void markCanvases(const SnowScene& scene);
    // Draws every window now.
    void displayNow();
    // The display link's rate for the frame just drawn: held, still or running.
    void chooseFrameRate(bool held, bool playing, const std::optional<ScreenInfo>& first, const SnowScene& scene);
    // Back from the still rate to the preferred one before the next frame.
    void wake();

    double opacity() const { return opacity_; }
    double frameRate() const { return frameRate_; }
    bool isOpen() const { return !windows_.empty(); }
    std::size_t windowCount() const { return windows_.size(); }
    bool hasDisplayLink() const { return link_ != nullptr; }

private:
    void setFrameRate(double rate);

    OverlayPlatform& platform_;
    std::vector<std::unique_ptr<SnowSurface>> windows_;
    std::unique_ptr<FrameLink> link_;
    double frameRate_ = preferredFrameRate;  // last rate asked of link_
    std::optional<double> previousTick_;
    double opacity_ = 1;
    double fadeTick_ = 0;
    // The scene drew nothing on the last frame the canvases were marked: an empty scene need
    // not be drawn again.
    bool drewBlank_ = false;
};

}  // namespace quill
