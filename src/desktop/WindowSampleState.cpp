/*
 * Decides for each window sample whether the scene's ledges must change and which vanished ids
 * keep what stands on them. retentionCandidates() gathers the ids that matter, and apply() takes
 * such a set as wanted and checks it against the live ledges. The scene itself is not touched; the
 * caller acts on the returned outcome.
 */
#include "desktop/WindowSampleState.h"

#include <algorithm>

namespace quill {

WindowSampleState::Outcome WindowSampleState::apply(const std::vector<Ledge>& ledges,
                                                    const std::vector<Ledge>& sceneLedges,
                                                    const std::set<LedgeID>& wanted,
                                                    const std::optional<WindowGeometryReader::Sample>& allWindows,
                                                    bool dockSnow, double capturedAt, double time) {
    Outcome outcome;
    // Even with unchanged ledges, retained ids end the quiet once the tick is due, so that ids of
    // closed windows are eventually let go.
    const bool quiet =
        previousGeometry && ledges == sceneLedges && (retainedWindows.empty() || time < hiddenWindowTick);
    if (!quiet) {
        std::set<LedgeID> live;
        for (const auto& ledge : ledges) live.insert(ledge.id);
        std::set<LedgeID> missing;
        std::set_difference(wanted.begin(), wanted.end(), live.begin(), live.end(),
                            std::inserter(missing, missing.end()));

        // With 7 retained and only 7 missing, nothing is checked before the tick; if 9 goes
        // missing too, the list is consulted at once.
        if (missing.empty()) {
            retainedWindows.clear();
        } else if (!(time < hiddenWindowTick &&
                     std::includes(retainedWindows.begin(), retainedWindows.end(), missing.begin(), missing.end()))) {
            outcome.requestsAllWindows = true;
            std::set<LedgeID> kept;
            if (!allWindows) {
                kept = missing;
            } else {
                std::set<LedgeID> confirmed;
                if (const auto& entries = allWindows->reading.entries) {
                    for (const auto& e : *entries) confirmed.insert(e.number);
                } else {
                    // Ids retained earlier stay confirmed, while an id that has just gone missing
                    // finds no match and is dropped.
                    confirmed = retainedWindows;
                }
                std::set_intersection(missing.begin(), missing.end(), confirmed.begin(), confirmed.end(),
                                      std::inserter(kept, kept.end()));
            }
            if (dockSnow) {
                // The intersection above removes these ids because no window carries them, so they
                // are put back while Dock snow is on.
                for (LedgeID id : missing) {
                    if (id >= firstSyntheticID) kept.insert(id);
                }
            }
            retainedWindows = std::move(kept);
            hiddenWindowTick = time + allWindowsInterval;
        }
        // Captures at 3.0 and 3.1 give an interval of 0.1. The first sample has no predecessor, so
        // it takes the fixed interval and may not shed.
        outcome.update = LedgeUpdate{previousGeometry ? capturedAt - *previousGeometry : firstSampleInterval,
                                     retainedWindows, previousGeometry.has_value()};
    }
    // Quiet samples advance this too; otherwise the next movement would be spread over the whole
    // quiet time and look too slow.
    previousGeometry = capturedAt;
    return outcome;
}

std::set<LedgeID> retentionCandidates(const std::vector<SnowStack>& stacks, const std::optional<SnowDrag>& drag,
                                      const std::set<LedgeID>& decorationWindows, std::optional<LedgeID> vehicleLedge) {
    // A set holds each id once, however many stacks share a ledge, and its sorted order is what
    // set_difference in apply() requires.
    std::set<LedgeID> wanted = decorationWindows;
    for (const auto& stack : stacks) wanted.insert(stack.ledge);
    if (drag && drag->carriedStack) wanted.insert(drag->carriedStack->ledge);
    if (vehicleLedge) wanted.insert(*vehicleLedge);
    return wanted;
}

}  // namespace quill
