/*
 * Holds the current walks and the greeting, and moves them on in time steps. Starting a walk
 * derives its duration from the display's width, and fitted() adds the floor and strip from the
 * last known stage. advance() then ages the walk and removes it at its end. The greeting has its
 * own lifetime: it stays after its train has left, until it is dismissed, cleared or replaced.
 */
#include "decorations/HolidayCompanions.h"

#include <algorithm>
#include <cmath>

#include "decorations/DesktopStage.h"

namespace quill {

bool HolidayCompanions::usable(const Rect& r) { return !r.isNull() && !r.isEmpty() && r.isFinite(); }

HolidayRun HolidayCompanions::fitted(HolidayRun run) const {
    const Rect s = DesktopStage{usableFrames_, dockFrames_}.frame(run.display);
    // From the display's top to just below the floor, across the usable width: the characters
    // walk above the Dock and appear and vanish at the usable rectangle's sides.
    run.floorY = s.maxY();
    // With a display from y 0 to 900 and a floor at 824, the strip is 826 high.
    run.travelFrame = Rect(s.minX(), run.display.minY(), s.width(), s.maxY() - run.display.minY() + stripBelowFloor);
    return run;
}

void HolidayCompanions::updateStage(const std::vector<Rect>& usableFrames, const std::vector<Rect>& dockFrames) {
    usableFrames_.clear();
    std::copy_if(usableFrames.begin(), usableFrames.end(), std::back_inserter(usableFrames_), usable);
    dockFrames_.clear();
    std::copy_if(dockFrames.begin(), dockFrames.end(), std::back_inserter(dockFrames_), usable);
    // Each run carries its own floor and strip, so refitting must follow the filling of both
    // lists. Age and duration stay, so a walk keeps its progress.
    for (auto* run : {&train_, &yeti_, &visitors_}) {
        if (*run) *run = fitted(**run);
    }
}

void HolidayCompanions::startYeti(const Rect& display) {
    if (!usable(display)) return;
    // A 1440 pt display takes 1440 / 65, about 22.2 s; below 780 pt the 12 s minimum applies.
    yeti_ = fitted({.display = display,
                    .duration = std::max(display.width() / yetiPace, yetiMinimum),
                    .pausesToWave = true,
                    .tailLength = yetiTail});
}

void HolidayCompanions::startVisitors(const Rect& display) {
    if (!usable(display)) return;
    visitors_ = fitted({.display = display,
                        .duration = std::max(display.width() / visitorsPace, visitorsMinimum),
                        .tailLength = visitorsTail});
}

void HolidayCompanions::clear() {
    yeti_.reset();
    visitors_.reset();
    train_.reset();
    greeting_.reset();
}

void HolidayCompanions::retainDisplays(const std::vector<Rect>& displays) {
    for (auto* run : {&yeti_, &visitors_, &train_}) {
        if (*run && std::find(displays.begin(), displays.end(), (*run)->display) == displays.end()) run->reset();
    }
}

void HolidayCompanions::advance(double dt, bool animated) {
    // Written as a negated test so that NaN is turned away too.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    if (!animated) return;  // without motion the characters stand still
    for (auto* run : {&yeti_, &visitors_, &train_}) {
        if (!*run) continue;
        const double age = (*run)->age + dt;
        if ((*run)->duration > age) {
            (*run)->age = age;
        } else {
            run->reset();
        }
    }
}

std::optional<Point> HolidayCompanions::interactionPoint() const {
    if (yeti_ && yeti_->isWaving()) return yeti_->position();
    return std::nullopt;
}

void HolidayCompanions::playGreeting(const GreetingDocument& document, const Rect& display, bool animated) {
    try {
        document.validate();
    } catch (const GreetingProblem&) {
        return;  // shown nowhere: the caller validates where the user can be told
    }
    // Tested before anything is stored, so a refused call leaves the earlier greeting and train in
    // place.
    if (!usable(display)) return;
    greeting_ = document;
    if (animated) {
        train_ = fitted({.display = display,
                         .duration = std::max((display.width() + trainExtraRoad) / trainPace, trainMinimum),
                         .tailLength = trainTail});
    } else {
        // An earlier train would otherwise go on under the new message, since drawing takes its
        // text from greeting_.
        train_.reset();
    }
}

void HolidayCompanions::dismissGreeting() {
    train_.reset();
    greeting_.reset();
}

}  // namespace quill
