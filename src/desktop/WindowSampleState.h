#pragma once

#include <optional>
#include <set>
#include <vector>

#include "desktop/WindowGeometryReader.h"
#include "snow/Ledge.h"
#include "snow/SnowDrag.h"
#include "snow/SnowStack.h"

namespace quill {

// What applying window samples to the desktop's scene remembers from one sample to the next, and
// the decision each sample takes with it: whether the scene's ledges change at all, over which
// interval the windows moved, whether a fast window may shed, and which ids whose ledges vanished
// keep their snowmen and decorations.
//
// A window that leaves the on-screen list (minimised, on another desktop, closed) keeps what the
// scene holds on it while the all-windows list still names it; that list is consulted at most every
// 0.5 s, and at once when a further id goes missing. An all-windows list that could not be read
// confirms nothing new: window numbers are reused, and an old snowman must not land on a new
// window. Before the all-windows reader has answered in this run, missing ids are kept unchecked.
struct WindowSampleState {
    static constexpr double allWindowsInterval = 0.5;
    static constexpr double firstSampleInterval = 0.11;
    // The Dock and the bottoms of the first sixteen displays: no window list names them.
    static constexpr LedgeID firstSyntheticID = 0xFFFFFFEFu;

    // Capture time of the last sample that produced ledges; nullopt after a start or a resume.
    std::optional<double> previousGeometry;
    // Earliest time (the caller's clock) of the next all-windows consultation.
    double hiddenWindowTick = 0;
    // Ids missing from the current ledges whose snowmen and decorations survive.
    std::set<LedgeID> retainedWindows;

    bool operator==(const WindowSampleState&) const = default;

    // The arguments of SnowScene::setLedges for the sample's ledges.
    struct LedgeUpdate {
        double sampleInterval = firstSampleInterval;
        std::set<LedgeID> retainingStacksOn;
        bool allowsDragShedding = false;
        bool operator==(const LedgeUpdate&) const = default;
    };

    struct Outcome {
        // std::nullopt for a quiet sample: the scene keeps its ledges as they are.
        std::optional<LedgeUpdate> update;
        // Ask the all-windows reader for a fresh list; its answer serves the next consultation.
        bool requestsAllWindows = false;
        bool operator==(const Outcome&) const = default;
    };

    // Takes one sample's ledges. sceneLedges are the scene's current ledges; wanted the ids the
    // scene would lose something on (retentionCandidates); allWindows the all-windows reader's
    // latest sample. capturedAt is the sample's capture time, time the caller's clock. The caller
    // then hands the ledges to the drag presentation whatever the outcome.
    Outcome apply(const std::vector<Ledge>& ledges, const std::vector<Ledge>& sceneLedges,
                  const std::set<LedgeID>& wanted, const std::optional<WindowGeometryReader::Sample>& allWindows,
                  bool dockSnow, double capturedAt, double time);
};

// The ids whose ledges carry something that must survive a window's brief absence: the snow
// stacks, the snowman held by the pointer, the windows decorations stand on and the window the
// Christmas vehicle works on (the last two come from the decoration and Christmas models).
std::set<LedgeID> retentionCandidates(const std::vector<SnowStack>& stacks, const std::optional<SnowDrag>& drag,
                                      const std::set<LedgeID>& decorationWindows, std::optional<LedgeID> vehicleLedge);

}  // namespace quill
