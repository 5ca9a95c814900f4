#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "decorations/DecorationItem.h"
#include "decorations/DesktopStage.h"
#include "platform/core/Geometry.h"
#include "platform/core/KeptAside.h"
#include "platform/core/Observable.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/Uuid.h"

namespace quill {

// Window frames by window number, world space.
using WindowFrames = std::map<std::uint32_t, Rect>;

// The decorations placed in one snow world: the ordered items (later ones lie over earlier ones),
// the selection, edit mode, the in-front choice, the slots held back for deliveries, snow-globe
// shake timers, display identity and the usable area of each display. Only the desktop world's
// scene has a store: it loads the layout at creation and writes it after every change of the
// desktop decorations. Invariants kept by every operation: each item is valid, ids are unique,
// items + reservedSlots <= limit. Observers are told after a change, with the new value; they may
// call back into the scene. Main thread only.
class DecorationScene {
public:
    static constexpr int limit = 30;
    static constexpr const char* layoutKey = "quillmere-decoration-layout-v1";
    static constexpr const char* frontKey = "quillmere-decoration-front";
    // Where a stored layout goes, unchanged, before a save overwrites it, when loading could not
    // read all of it (a dropped element, text that does not decode, a value that is not text).
    static constexpr const char* unreadableKey = "quillmere-decoration-layout-v1-unreadable";
    static constexpr std::size_t maxDisplays = 32;

    // Tuning, one struct per concern.
    struct Placing {
        static constexpr double gridPitchBase = 80;
        static constexpr double gridPitch = 100;
        static constexpr int gridMostColumns = 6;
        static constexpr double gridSpacingInset = 130;
        static constexpr double gridMinSpacing = 90;
        static constexpr double gridFirstColumn = 65;
        static constexpr double gridLightsTop = 85;
        static constexpr double gridLightsRow = 70;
        static constexpr double gridBottom = 35;
        static constexpr double gridRow = 110;
        static constexpr double gridWindowFirstColumn = 50;
        static constexpr double windowMargin = 12;
        static constexpr double hitMargin = 5;
    };
    struct Editing {
        static constexpr double windowEditMargin = 24;
        static constexpr double minAttachWidth = 60;
        static constexpr double duplicateStep = 0.04;
        static constexpr double duplicateMostX = 0.96;
        static constexpr double duplicateWindowStep = 24;
    };
    struct Globes {
        static constexpr double shake = 3;
    };
    struct Arrangement {
        static constexpr double windowGap = 16;
        static constexpr double windowFree = 24;
        static constexpr double raster = 12;
        static constexpr double clearance = 8;
    };
    // Studio mirroring: the demonstration world's one display and its sample window's ledge.
    struct Mirroring {
        static constexpr std::size_t mostItems = 30;
        static constexpr double previewWidth = 720;
        static constexpr double previewHeight = 390;
        static constexpr std::uint32_t previewWindowID = 1;
        static constexpr double previewWindowMargin = 8;
    };

    // The store (not owned) must outlive the scene; none for a demonstration scene.
    explicit DecorationScene(UserDefaults* defaults = nullptr);
    DecorationScene(const DecorationScene&) = delete;
    DecorationScene& operator=(const DecorationScene&) = delete;

    // --- Published state ---------------------------------------------------------------------------

    const std::vector<DecorationItem>& items() const { return items_.get(); }
    [[nodiscard]] Connection onItemsChange(std::function<void(const std::vector<DecorationItem>&)> fn) {
        return items_.onChange(std::move(fn));
    }

    const std::optional<Uuid>& selectedID() const { return selectedID_.get(); }
    // Editors select an id or none; it may name no item.
    void setSelectedID(std::optional<Uuid> id) { selectedID_.set(id); }
    [[nodiscard]] Connection onSelectedIDChange(std::function<void(const std::optional<Uuid>&)> fn) {
        return selectedID_.onChange(std::move(fn));
    }

    bool mouseInteraction() const { return mouseInteraction_.get(); }
    // Switching edit mode off (also when already off) clears the selection and the drag mark.
    void setMouseInteraction(bool on);
    [[nodiscard]] Connection onMouseInteractionChange(std::function<void(const bool&)> fn) {
        return mouseInteraction_.onChange(std::move(fn));
    }

    bool inFrontOfApps() const { return inFrontOfApps_.get(); }
    // Stores the choice, tells the observers, then persists it (not the layout).
    void setInFrontOfApps(bool front);
    [[nodiscard]] Connection onInFrontOfAppsChange(std::function<void(const bool&)> fn) {
        return inFrontOfApps_.onChange(std::move(fn));
    }

    // --- Plain state written from outside ------------------------------------------------------------

    // Items the desktop edit panels draw themselves; the world's drawing leaves them out.
    std::set<Uuid> inputRenderedIDs;
    // The decoration being dragged by an editor.
    std::optional<Uuid> draggingID;

    // Slots held back for pending deliveries; never below 0.
    int reservedSlots() const { return reservedSlots_; }
    const DesktopStage& stage() const { return stage_; }
    const std::vector<std::string>& displayIdentifiers() const { return displayIdentifiers_; }
    bool hasStore() const { return defaults_ != nullptr; }

    // --- Persistence and displays --------------------------------------------------------------------

    // Writes the desktop items (those without a window) as one JSON array. No store: nothing.
    void save();

    // One identifier per screen, in screen order. The whole list is refused when it has more than
    // 32 entries, a duplicate, or an empty, over-long or ill-formed entry. Desktop items without an
    // identifier take the one at their index; saves when any did.
    void configureDisplays(const std::vector<std::string>& identifiers);

    // The item's display among `count`: by identifier when it has one (0 when the identifier is not
    // configured), else by index; capped at count - 1. None when count <= 0.
    std::optional<int> displayIndex(const DecorationItem& item, int count) const;

    // Replaces the stage, unfiltered. Never saves.
    void updateStage(std::vector<Rect> usableFrames, std::vector<Rect> dockFrames);

    // --- Placing and positions --------------------------------------------------------------------------

    // Adds a decoration at `at`, or at the next slot of the display's (or the window's) grid, and
    // selects it. None (nothing changes) at the limit, without usable displays, for a non-finite
    // point or when the item would not be valid (a display index past 31).
    std::optional<Uuid> place(DecorationKind kind, int display, std::optional<Point> at,
                              const std::vector<Rect>& displays, std::optional<std::uint32_t> windowID = std::nullopt,
                              std::optional<Rect> windowFrame = std::nullopt);

    // The item's anchor in world space, kept inside the display's usable frame (desktop items) or 12
    // pt inside the window (window items, on its top edge). None when the display or window is
    // missing.
    std::optional<Point> position(const DecorationItem& item, const std::vector<Rect>& displays,
                                  const WindowFrames& windows) const;

    // The topmost item whose box, grown by 5 pt, holds the point.
    std::optional<Uuid> hitTest(Point point, const std::vector<Rect>& displays, const WindowFrames& windows) const;

    // The first item with the selected id.
    std::optional<DecorationItem> selected() const;

    // --- Editing ------------------------------------------------------------------------------------------

    // Applies the edit to the first item with the id; an edit that leaves the item invalid is undone,
    // and the id never changes. Saves whenever the item exists.
    void update(const Uuid& id, const std::function<void(DecorationItem&)>& edit);
    void updateSelected(const std::function<void(DecorationItem&)>& edit);
    // Along the selected item's window when `windows` holds it (24 pt inside its sides), else onto
    // the first display holding the point.
    void moveSelected(Point point, const std::vector<Rect>& displays, const WindowFrames& windows = {});
    void detachSelected(Point point, const std::vector<Rect>& displays);
    // Only onto a window at least 60 pt wide; the display fields stay.
    void attachSelected(std::uint32_t windowID, const Rect& frame, Point point);
    void resizeSelected(double scale);
    void stretchSelected(double span, double sag);
    // A copy beside the item (x + 0.04, at most 0.96; window offset + 24), selected. None at the
    // limit or without such an item.
    std::optional<Uuid> duplicate(const Uuid& id);
    void removeSelected();
    // Saves in every case.
    void remove(const Uuid& id);
    // Removes every item; reservations and the arrangement snapshots stay.
    void clear();

    // --- Arrangement and undo -------------------------------------------------------------------------

    // Lines up each window's decorations centred on its top edge and packs each display's desktop
    // decorations into its usable frame (light strings from the top, the rest from the bottom), 8 pt
    // apart. A window or display whose decorations do not all fit keeps them as they were. Saves
    // only when something changed; the message reports the counts. Nothing at all without displays.
    void arrange(const std::vector<Rect>& displays, const WindowFrames& windows);
    // Restores the layout from before the last arrangement, once, while the items are still exactly
    // as that arrangement left them.
    void undoArrangement();
    bool canUndoArrangement() const;
    const std::optional<std::string>& arrangementMessage() const { return arrangementMessage_.get(); }
    [[nodiscard]] Connection onArrangementMessageChange(std::function<void(const std::optional<std::string>&)> fn) {
        return arrangementMessage_.onChange(std::move(fn));
    }

    // --- Studio mirroring -----------------------------------------------------------------------------

    // Replaces a demonstration scene's items with copies of the desktop's first 30, on its one
    // display, shrunk to the same size relative to it, window items on the sample window at the same
    // relative place. The copies keep their ids. A scene with a store ignores the call.
    void mirrorForPreview(const std::vector<DecorationItem>& source, std::optional<Uuid> selectedID,
                          const Rect& sampleWindow, const WindowFrames& windows, const std::vector<Rect>& displays);

    // --- Reservations, windows, globes -------------------------------------------------------------------

    // Holds n slots for a delivery: false (nothing changes) for n < 0 or past the limit.
    bool reserve(int n);
    // Never below 0; a negative n releases nothing.
    void releaseReservation(int n);
    // Drops the items on windows not in the set and a selection on them. Never saves: window items
    // are not stored.
    void forgetWindows(const std::set<std::uint32_t>& keep);
    // A snow globe shakes for 3 s from now.
    void activateGlobe(const Uuid& id);
    // Remaining shake time, 0 without one.
    double globeTime(const Uuid& id) const;
    // Counts the shake timers down; a step that is not positive and finite changes nothing.
    void advance(double dt);

private:
    void load();
    int capacityUsed() const { return static_cast<int>(items().size()) + reservedSlots_; }
    // Stores the list and tells the observers.
    void setItems(std::vector<DecorationItem> items) { items_.set(std::move(items)); }
    std::optional<std::size_t> indexOf(const Uuid& id) const;
    void dropGlobe(const Uuid& id) { globeActivity_.erase(id); }

    Property<std::vector<DecorationItem>> items_;
    Property<std::optional<Uuid>> selectedID_;
    Property<bool> mouseInteraction_{false};
    Property<bool> inFrontOfApps_{false};
    int reservedSlots_ = 0;
    UserDefaults* defaults_ = nullptr;
    std::map<Uuid, double> globeActivity_;
    std::vector<std::string> displayIdentifiers_;
    DesktopStage stage_;
    Property<std::optional<std::string>> arrangementMessage_;
    std::optional<std::vector<DecorationItem>> arrangementBefore_;
    std::optional<std::vector<DecorationItem>> arrangementAfter_;
    // The stored value as found, when loading dropped part of it or could not read it at all.
    KeptAside unreadableLayout_{unreadableKey};
};

}  // namespace quill
