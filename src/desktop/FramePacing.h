#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "decorations/DecorationGeometry.h"
#include "decorations/DecorationItem.h"
#include "desktop/DesktopOverlayPlatform.h"
#include "desktop/ScreenLayout.h"
#include "snow/Ledge.h"
#include "snow/SnowOptions.h"
#include "snow/SnowStack.h"

namespace quill {

class SnowScene;

// The stage's frames: one snow window per screen, the display link that paces them, the rate it
// is asked for, and the fades that show and hide the windows on pause and resume.
class FramePacing {
public:
    static constexpr double fadeDuration = 0.5;
    // Snow Play, fades and fast motion.
    static constexpr double preferredFrameRate = 60;
    // While only drifting snow moves.
    static constexpr double minimumFrameRate = 30;
    // While only decorations move by themselves: a frame for each step of their motions.
    static constexpr double decorativeFrameRate = DecorationArtwork::motionSteps;
    // While nothing that is drawn moves by itself. Presses and moved windows bring the next frame
    // forward, so the rate only paces the beds' settling and the snowmen.
    static constexpr double idleFrameRate = 1;
    // While nothing that is drawn moves the beds still settle, a fraction of a pixel a second:
    // drawn once a bed has moved this far (points) since it was last drawn, or after
    // stillRedrawInterval seconds; at once when the windows, their offsets, the snowmen, the
    // options or the screens change.
    static constexpr double visibleSettling = 0.5;
    static constexpr double stillRedrawInterval = 10;

    // What moves in a scene by itself: nothing that is drawn; only decorations swaying, twinkling
    // or flickering; flakes drifting, snowmen settling or with scarves in the wind, clumps, slides
    // and gusts, a working vehicle, visitors; or something fast (balls, shards, the held snowball,
    // Santa's flight and a delivery on its way). Christmas mode alone moves nothing.
    enum class Motion { still, decorative, drifting, lively };
    static Motion motionOf(const SnowScene& scene);

    // `platform` outlives the pacing.
    explicit FramePacing(DesktopOverlayPlatform& platform);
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
    // Into how many of the scene's steps `elapsed` is cut: a frame after one at the idle rate spans
    // more than the scene's longest step, and is taken in pieces so the beds settle at their own
    // pace whatever the rate; other long frames (a stall) are not made up.
    int stepPieces(double elapsed) const;
    // The next frame starts the clock again; fades measure from now.
    void restartClock();
    void advanceFade(double target, bool immediately);
    // Full opacity at once.
    void showFully();

    // Asks the windows to draw at the next pass, unless they already show an empty scene or the
    // scene stands still and was drawn a moment ago.
    void markCanvases(const SnowScene& scene);
    // Draws every window now.
    void displayNow();
    // The display link's rate for the frame just drawn: held, still or running.
    void chooseFrameRate(bool held, bool playing, const std::optional<ScreenInfo>& first, const SnowScene& scene);
    // Back from the still rate to the preferred one before the next frame.
    void wake();
    // Up to at least `rate` before the next frame.
    void raise(double rate);

    double opacity() const { return opacity_; }
    double frameRate() const { return frameRate_; }
    bool isOpen() const { return !windows_.empty(); }
    std::size_t windowCount() const { return windows_.size(); }
    bool hasDisplayLink() const { return link_ != nullptr; }

private:
    // What a still scene showed when last drawn, beyond its beds' levels.
    struct StillPicture {
        std::vector<Ledge> ledges;
        std::map<LedgeID, Point> offsets;
        SnowOptions options;
        std::vector<Rect> displays;
        std::map<LedgeID, std::vector<double>> levels;
        std::vector<SnowStack> stacks;
        // The decorations riding windows are drawn with the snow: placed, edited, selected or
        // handed to their panels while the rest stands still.
        std::vector<DecorationItem> decorations;
        std::set<Uuid> ownPanels;
        std::optional<Uuid> selected;
        double drawnAt = 0;
        static StillPicture of(const SnowScene& scene, double now);
        bool sameLayout(const StillPicture& other) const;
        // No bed moved by visibleSettling or more.
        bool sameBeds(const StillPicture& other) const;
    };

    void setFrameRate(double rate);
    // Whether the frame's scene moves nothing that the snow windows show but their beds.
    bool drawsOnlyBeds(const SnowScene& scene) const;

    DesktopOverlayPlatform& platform_;
    std::vector<std::unique_ptr<SnowSurface>> windows_;
    std::unique_ptr<FrameLink> link_;
    double frameRate_ = preferredFrameRate;   // last rate asked of link_
    double chosenRate_ = preferredFrameRate;  // the rate the last frame chose for the next
    std::optional<double> previousTick_;
    double opacity_ = 1;
    double fadeTick_ = 0;
    // The scene drew nothing on the last frame the canvases were marked: an empty scene need
    // not be drawn again.
    bool drewBlank_ = false;
    // Set while the frames run at the idle rate: the last still picture drawn.
    std::optional<StillPicture> still_;
};

}  // namespace quill
