/*
 * Counts reports of stacking and settings changes so that consumers can poll by comparing numbers;
 * without a watch, elapsed time stands in for the reports.
 */
#include "platform/x11/X11RootChanges.h"

#include "platform/core/MonotonicClock.h"

namespace quill {

RootChangeLog& RootChangeLog::shared() {
    static RootChangeLog log;
    return log;
}

void RootChangeLog::heard(RootChanges changes) {
    if (changes.has(RootChange::stacking)) ++stacking_;
    if (changes.has(RootChange::settings)) ++settings_;
}

void RootChangeLog::setWatching(bool watching) {
    // What happened while nobody watched is unknown.
    if (watching != watching_) heard(RootChanges::all());
    watching_ = watching;
}

std::uint64_t RootChangeLog::generation(RootChange kind) {
    if (!watching_) {
        const double now = MonotonicClock::now();
        // A tick raises both counters, whichever kind was asked for. After a long pause, calls at
        // 5.0, 5.4 and 6.1 seconds tick at the first and the last.
        if (now - tickedAt_ >= unwatchedInterval) {
            tickedAt_ = now;
            heard(RootChanges::all());
        }
    }
    return kind == RootChange::stacking ? stacking_ : settings_;
}

}  // namespace quill
