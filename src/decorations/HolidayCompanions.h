#pragma once

#include <optional>
#include <vector>

#include "decorations/GreetingDocument.h"
#include "decorations/HolidayRun.h"
#include "platform/core/Geometry.h"

namespace quill {

// The visiting characters of one snow world: at most one run each of the yeti, the three small
// snowmen and the greeting train, fitted to the desktop stage so they walk on the usable bottom
// of a screen. Main thread only, reached through its snow world, which replaces it when
// Christmas mode goes off.
class HolidayCompanions {
public:
    // Run lengths: the display's width over a pace (pt/s), never shorter than a minimum (s).
    static constexpr double yetiPace = 65;
    static constexpr double yetiMinimum = 12;
    static constexpr double yetiTail = 70;
    static constexpr double visitorsPace = 55;
    static constexpr double visitorsMinimum = 14;
    static constexpr double visitorsTail = 160;
    // The train is longer than the screen: it needs this much more road to leave it.
    static constexpr double trainExtraRoad = 380;
    static constexpr double trainPace = 45;
    static constexpr double trainMinimum = 18;
    static constexpr double trainTail = 310;
    // The travel strip reaches this far below the floor.
    static constexpr double stripBelowFloor = 2;
    // Decorations this close to the waving yeti sway in more wind.
    static constexpr double interactionRadius = 85;
    static constexpr double interactionWind = 60;

    HolidayCompanions() = default;
    HolidayCompanions(const HolidayCompanions&) = delete;
    HolidayCompanions& operator=(const HolidayCompanions&) = delete;

    const std::optional<HolidayRun>& yeti() const { return yeti_; }
    const std::optional<HolidayRun>& visitors() const { return visitors_; }
    const std::optional<HolidayRun>& train() const { return train_; }
    const std::optional<GreetingDocument>& greeting() const { return greeting_; }

    // The screens' visible frames and the Dock frames in world space, from the desktop host.
    // Rectangles that are empty, null or not finite are dropped; running walks are refitted.
    void updateStage(const std::vector<Rect>& usableFrames, const std::vector<Rect>& dockFrames);

    // Start (or restart from the left) a walk across the display; nothing for an empty, null or
    // non-finite display.
    void startYeti(const Rect& display);
    void startVisitors(const Rect& display);
    // Ends every walk and drops the greeting.
    void clear();
    // Ends the walks on displays no longer in the list (exact rectangle equality).
    void retainDisplays(const std::vector<Rect>& displays);

    // Ages every walk by dt while motion is allowed; a walk ends in the step its age reaches its
    // duration. A step that is not positive and finite changes nothing.
    void advance(double dt, bool animated);

    // Where the yeti stands while it waves.
    std::optional<Point> interactionPoint() const;

    // Shows a valid greeting on the display: a train carries it when animated, else it is only
    // kept. An invalid document or an unusable display changes nothing.
    void playGreeting(const GreetingDocument& document, const Rect& display, bool animated);
    void dismissGreeting();

private:
    HolidayRun fitted(HolidayRun run) const;
    static bool usable(const Rect& r);

    std::optional<HolidayRun> yeti_;
    std::optional<HolidayRun> visitors_;
    std::optional<HolidayRun> train_;
    std::optional<GreetingDocument> greeting_;
    std::vector<Rect> usableFrames_;
    std::vector<Rect> dockFrames_;
};

}  // namespace quill
