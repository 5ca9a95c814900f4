/*
 * Stands in for the desktop in overlay tests: it answers the platform's queries from plain fields
 * and records the windows, panels, links and watches the overlay creates. FakeDesktop holds that
 * state and is shared, so a test keeps access after the overlay has taken the FakeOverlayPlatform.
 * Each handle given to the overlay points at a record in FakeDesktop, and destroying the handle
 * marks the record closed or lowers a count. Nothing runs by itself: the test moves the clock,
 * answers pending window reads and calls the stored handlers.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/DesktopOverlayPlatform.h"

namespace quill::testing {

// What the fake desktop did, shared with the test after the stage takes the platform.
struct FakeDesktop {
    // The record outlives its window: closing clears open but leaves the entry in the list, so
    // tests can tell a kept window from a reopened one.
    struct Window {
        ScreenInfo screen;
        double opacity = 1;
        bool open = true;
    };

    ScreenLayout layout;
    double clock = 64;  // dyadic steps from here add up exactly
    bool reduceMotion = false;
    bool compositor = true;
    Point pointer;
    bool leftButtonDown = false;
    // Counts calls to the platform's pointer() only; the position lookup given to window readers
    // does not add to it.
    int pointerReads = 0;
    bool buttonWatchWorks = true;  // false: the server cannot report presses
    // Reads the readers asked for and have not been answered yet, oldest first.
    struct PendingRead {
        // Tells the two kinds of reader apart, so answer() can serve one kind while the other
        // still waits.
        bool allWindows = false;
        WindowGeometryReader::Completion completion;
    };
    std::vector<PendingRead> pendingReads;
    // Set only while a button watch is alive; destroying the watch empties it, so check it before
    // calling.
    std::function<void(const GlobalButtonEvent&)> buttonHandler;
    int buttonWatchesAlive = 0;
    // Adds up the immediate draws of all snow windows, as needsDisplay does for requested ones.
    // Neither tells which window was meant.
    int displaysNow = 0;
    // The handlers are kept here so that a test can deliver input to the panel by calling them.
    struct Panel {
        Rect frame;
        InputPanel::Handlers handlers;
        bool open = true;
    };
    std::vector<std::shared_ptr<Panel>> panels;  // every panel ever opened, in order
    std::vector<std::shared_ptr<Panel>> openPanels() const {
        std::vector<std::shared_ptr<Panel>> out;
        for (const auto& p : panels) {
            if (p->open) out.push_back(p);
        }
        return out;
    }
    int needsDisplay = 0;
    // Stage times handed to a render-timing recorder, in order.
    std::vector<std::pair<std::string, double>> stages;

    // Answers the oldest pending read of the given kind with `entries` captured at `capturedAt`,
    // read in `readMilliseconds`.
    bool answer(bool allWindows, std::optional<std::vector<WindowListEntry>> entries, double capturedAt,
                double readMilliseconds = 0) {
        for (auto it = pendingReads.begin(); it != pendingReads.end(); ++it) {
            if (it->allWindows != allWindows) continue;
            // The completion is moved out and its entry erased before the call. The callback may
            // ask for another read, and that push_back could invalidate the iterator and any
            // reference into the vector.
            auto completion = std::move(it->completion);
            pendingReads.erase(it);
            // The entries are optional, so a test can also answer with a reading that has none.
            completion(WindowGeometryReading{std::move(entries), capturedAt, readMilliseconds});
            return true;
        }
        // No read of this kind was waiting. Tests assert on the result to prove that the overlay
        // had asked for one.
        return false;
    }
    std::vector<std::shared_ptr<Window>> windows;  // every window ever opened, in order

    // Decoration windows, edit panels and popovers: what was made and every call they took.
    struct DecorationWindow {
        ScreenInfo screen;
        double opacity = 1;
        DecorationLevel level = DecorationLevel::behindApps;
        // The level given at opening does not count, but each setLevel() call does, even one that
        // repeats the current level.
        int levelChanges = 0;
        int draws = 0;
        bool open = true;
    };
    std::vector<std::shared_ptr<DecorationWindow>> decorationWindows;
    struct EditPanel {
        DecorationPanel::Role role = DecorationPanel::Role::decoration;
        std::string name;
        DecorationPanel::Handlers handlers;
        // Frame, level and picture stay empty until the overlay sets them, so a test can tell a
        // value never set from a default one.
        std::optional<Rect> frame;
        std::optional<DecorationLevel> level;
        std::optional<DecorationPanelPicture> picture;
        int frameChanges = 0;
        int restacks = 0;
        bool visible = false;
        bool open = true;  // false once destroyed
    };
    std::vector<std::shared_ptr<EditPanel>> editPanels;  // every panel ever made, in order
    // The shown panels of each level, bottom to top, as a server would stack them: a panel shown or
    // moved to a level goes to the level's own place (the top in front of the apps, the bottom
    // behind them), and is then moved only when told to stack above another.
    std::map<DecorationLevel, std::vector<EditPanel*>> panelStacks;
    // Searches every level, because the panel's level may already have changed since it was
    // stacked. This keeps a panel in at most one stack.
    void unstack(EditPanel* p) {
        for (auto& [level, stack] : panelStacks) std::erase(stack, p);
    }
    void stackAtOwnPlace(EditPanel* p) {
        unstack(p);
        // A panel without a level is stacked as inFrontInput; stackAbove() uses the same default,
        // so both look in the same stack.
        auto& stack = panelStacks[p->level.value_or(DecorationLevel::inFrontInput)];
        // The front of the vector is the bottom of the stack. With [a, b] already shown, a panel c
        // gives [c, a, b] behind the apps and [a, b, c] at the other levels.
        if (p->level == DecorationLevel::behindAppsInput) {
            stack.insert(stack.begin(), p);
        } else {
            stack.push_back(p);
        }
    }
    std::vector<std::shared_ptr<EditPanel>> openEditPanels(DecorationPanel::Role role) const {
        std::vector<std::shared_ptr<EditPanel>> out;
        for (const auto& p : editPanels) {
            if (p->open && p->role == role) out.push_back(p);
        }
        return out;
    }
    // The callbacks are stored for the test to call, as a user's edit or dismissal would.
    // Destroying the handle clears open without calling closed.
    struct Popover {
        SnowmanStyle style;
        Rect anchor;
        std::function<void(const SnowmanStyle&)> changed;
        std::function<void()> closed;
        bool open = true;
    };
    std::vector<std::shared_ptr<Popover>> popovers;
    // Counts every link ever created, while linksAlive drops when one is destroyed; together they
    // show whether a link was replaced or kept.
    int linksMade = 0;
    int linksAlive = 0;
    double linkRate = 0;
    // The overlay's callbacks for sleep, wake, screen and compositor changes. Firing one does not
    // change the fields here, so set layout or compositor first.
    DesktopOverlayPlatform::Observers observers;

    std::vector<std::shared_ptr<Window>> openWindows() const {
        std::vector<std::shared_ptr<Window>> out;
        for (const auto& w : windows) {
            if (w->open) out.push_back(w);
        }
        return out;
    }

    // Names the screens screen-0, screen-1 and so on in the given order. The whole frame also
    // serves as the visible frame, so no edge is reserved; a test that wants a menu bar or bottom
    // strip overwrites visibleFrame afterwards.
    static ScreenLayout screens(std::vector<Rect> frames) {
        std::vector<RawScreen> raw;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            raw.push_back(RawScreen{"screen-" + std::to_string(i), frames[i], frames[i], 60});
        }
        return makeScreenLayout(raw, 0);
    }
};

class FakeOverlayPlatform final : public DesktopOverlayPlatform {
public:
    explicit FakeOverlayPlatform(std::shared_ptr<FakeDesktop> desktop) : desktop_(std::move(desktop)) {}

    // The queries read the shared fields on every call, so a change made by a test counts from the
    // overlay's next question on.
    ScreenLayout screens() override { return desktop_->layout; }
    double now() override { return desktop_->clock; }
    bool reduceMotion() override { return desktop_->reduceMotion; }
    bool canShowTranslucentWindows() override { return desktop_->compositor; }
    PointerState pointer() override {
        ++desktop_->pointerReads;
        return {desktop_->pointer, desktop_->leftButtonDown};
    }

    // The record goes into the shared list and the returned surface holds it too, so opacity
    // changes and closing show up in the test's copy.
    std::unique_ptr<SnowSurface> openSnowWindow(const ScreenInfo& screen, const ScreenLayout&, const SnowScene&,
                                                double opacity) override {
        auto window = std::make_shared<FakeDesktop::Window>(FakeDesktop::Window{screen, opacity, true});
        desktop_->windows.push_back(window);
        return std::make_unique<Surface>(window, desktop_);
    }
    std::unique_ptr<InputPanel> openInputPanel(const Rect& frame, const ScreenLayout&,
                                               InputPanel::Handlers handlers) override {
        auto panel = std::make_shared<FakeDesktop::Panel>(FakeDesktop::Panel{frame, std::move(handlers), true});
        desktop_->panels.push_back(panel);
        return std::make_unique<PanelHandle>(panel);
    }
    std::unique_ptr<WindowGeometryReader> makeWindowReader(bool allWindows) override {
        // The reader's callbacks hold the desktop weakly and do not keep it alive. If it is gone,
        // a read is dropped without its completion being called, and the pointer reads as a
        // default Point.
        std::weak_ptr<FakeDesktop> weak = desktop_;
        // Only queues the request. The completion runs later, when the test calls answer(), so a
        // read can stay pending over several frames.
        auto submit = [weak, allWindows](WindowGeometryReader::Completion completion) {
            if (auto d = weak.lock()) d->pendingReads.push_back({allWindows, std::move(completion)});
        };
        auto pointer = [weak]() -> Point {
            auto d = weak.lock();
            return d ? d->pointer : Point{};
        };
        return std::make_unique<WindowGeometryReader>(submit, pointer);
    }
    std::unique_ptr<ButtonWatch> watchButtons(std::function<void(const GlobalButtonEvent&)> handler) override {
        // A null result tells the overlay that presses can't be watched, and no handler is stored.
        if (!desktop_->buttonWatchWorks) return nullptr;
        desktop_->buttonHandler = std::move(handler);
        return std::make_unique<Watch>(desktop_);
    }
    // The frame callback is dropped, so the link never ticks the overlay; tests call tick()
    // themselves and control each time step.
    std::unique_ptr<FrameLink> makeDisplayLink(const ScreenInfo&, std::function<void(double)>) override {
        ++desktop_->linksMade;
        return std::make_unique<Link>(desktop_);
    }
    void observe(Observers observers) override { desktop_->observers = std::move(observers); }
    // Unlike snow windows, each decoration window counts its own draws and level changes, so tests
    // can see which one was touched.
    std::unique_ptr<DecorationBackground> openDecorationWindow(const ScreenInfo& screen, const ScreenLayout&,
                                                               const SnowScene&, double opacity,
                                                               DecorationLevel level) override {
        auto window = std::make_shared<FakeDesktop::DecorationWindow>();
        window->screen = screen;
        window->opacity = opacity;
        window->level = level;
        desktop_->decorationWindows.push_back(window);
        return std::make_unique<Background>(window);
    }
    std::unique_ptr<DecorationPanel> makeDecorationPanel(DecorationPanel::Role role, const std::string& name,
                                                         DecorationPanel::Handlers handlers) override {
        // The panel starts hidden, with no frame or level, and enters a stack only when it is
        // ordered to the front or stacked above another.
        auto panel = std::make_shared<FakeDesktop::EditPanel>();
        panel->role = role;
        panel->name = name;
        panel->handlers = std::move(handlers);
        desktop_->editPanels.push_back(panel);
        return std::make_unique<EditPanelHandle>(panel, desktop_);
    }
    std::unique_ptr<SnowmanPopoverWindow> openSnowmanPopover(const SnowmanStyle& style, const Rect& anchor,
                                                             std::function<void(const SnowmanStyle&)> changed,
                                                             std::function<void()> closed) override {
        auto popover = std::make_shared<FakeDesktop::Popover>(
            FakeDesktop::Popover{style, anchor, std::move(changed), std::move(closed), true});
        desktop_->popovers.push_back(popover);
        return std::make_unique<PopoverHandle>(popover);
    }
    // The name is copied into a string, so the record does not depend on the caller's pointer.
    void recordStage(const char* name, double milliseconds) override {
        desktop_->stages.emplace_back(name, milliseconds);
    }

private:
    struct Surface final : SnowSurface {
        Surface(std::shared_ptr<FakeDesktop::Window> w, std::shared_ptr<FakeDesktop> d)
            : window(std::move(w)), desktop(std::move(d)) {}
        // Only marks the record closed. It stays in the desktop's list, so openWindows() skips it
        // while windows still counts it.
        ~Surface() override { window->open = false; }
        void setOpacity(double opacity) override { window->opacity = opacity; }
        void setNeedsDisplay() override { ++desktop->needsDisplay; }
        void displayNow() override { ++desktop->displaysNow; }
        std::shared_ptr<FakeDesktop::Window> window;
        std::shared_ptr<FakeDesktop> desktop;
    };
    struct PanelHandle final : InputPanel {
        explicit PanelHandle(std::shared_ptr<FakeDesktop::Panel> p) : panel(std::move(p)) {}
        ~PanelHandle() override { panel->open = false; }
        void setFrame(const Rect& frame) override { panel->frame = frame; }
        std::shared_ptr<FakeDesktop::Panel> panel;
    };
    struct Background final : DecorationBackground {
        explicit Background(std::shared_ptr<FakeDesktop::DecorationWindow> w) : window(std::move(w)) {}
        ~Background() override { window->open = false; }
        void setOpacity(double opacity) override { window->opacity = opacity; }
        void setLevel(DecorationLevel level) override {
            window->level = level;
            ++window->levelChanges;
        }
        void setNeedsDisplay() override { ++window->draws; }
        std::shared_ptr<FakeDesktop::DecorationWindow> window;
    };
    struct EditPanelHandle final : DecorationPanel {
        EditPanelHandle(std::shared_ptr<FakeDesktop::EditPanel> p, std::shared_ptr<FakeDesktop> d)
            : panel(std::move(p)), desktop(std::move(d)) {}
        // The stacks hold raw pointers, so a destroyed panel must leave them or it would still
        // appear among the shown ones. The record itself lives on in editPanels.
        ~EditPanelHandle() override {
            panel->open = false;
            panel->visible = false;
            desktop->unstack(panel.get());
        }
        void setLevel(DecorationLevel level) override {
            panel->level = level;
            // A hidden panel only stores its new level and takes its place when it is shown. A
            // visible one moves at once and loses any place it had above another panel.
            if (panel->visible) desktop->stackAtOwnPlace(panel.get());
        }
        void setFrame(const Rect& frame) override {
            panel->frame = frame;
            ++panel->frameChanges;
        }
        bool isVisible() const override { return panel->visible; }
        // Also called for a panel that is already visible, in which case it returns to its level's
        // own place.
        void orderFront() override {
            panel->visible = true;
            desktop->stackAtOwnPlace(panel.get());
        }
        void orderOut() override {
            panel->visible = false;
            desktop->unstack(panel.get());
        }
        void stackAbove(DecorationPanel* below) override {
            ++panel->restacks;
            // With nothing to stand on, the panel goes to its own place in its level. The call
            // still counts as a restack.
            if (!below) return desktop->stackAtOwnPlace(panel.get());
            // The cast holds because makeDecorationPanel() creates no other kind of
            // DecorationPanel.
            FakeDesktop::EditPanel* under = static_cast<EditPanelHandle*>(below)->panel.get();
            // Removing comes before the search, since erasing shifts the positions. To put a above
            // b in [a, b, c], the stack first becomes [b, c]; b is found at 0 and a goes in at 1,
            // giving [b, a, c].
            desktop->unstack(panel.get());
            // The stack is chosen by the level of the panel below; the moved panel's own level
            // field stays as it was.
            auto& stack = desktop->panelStacks[under->level.value_or(DecorationLevel::inFrontInput)];
            stack.insert(std::find(stack.begin(), stack.end(), under) + 1, panel.get());
        }
        void show(const DecorationPanelPicture& picture) override { panel->picture = picture; }
        std::shared_ptr<FakeDesktop::EditPanel> panel;
        std::shared_ptr<FakeDesktop> desktop;
    };
    struct PopoverHandle final : SnowmanPopoverWindow {
        explicit PopoverHandle(std::shared_ptr<FakeDesktop::Popover> p) : popover(std::move(p)) {}
        ~PopoverHandle() override { popover->open = false; }
        std::shared_ptr<FakeDesktop::Popover> popover;
    };
    struct Watch final : ButtonWatch {
        // The count follows the handle's lifetime, so a test can check that the overlay lets go of
        // its watch when it no longer needs it.
        explicit Watch(std::shared_ptr<FakeDesktop> d) : desktop(std::move(d)) { ++desktop->buttonWatchesAlive; }
        ~Watch() override {
            --desktop->buttonWatchesAlive;
            desktop->buttonHandler = nullptr;
        }
        std::shared_ptr<FakeDesktop> desktop;
    };
    struct Link final : FrameLink {
        explicit Link(std::shared_ptr<FakeDesktop> d) : desktop(std::move(d)) { ++desktop->linksAlive; }
        ~Link() override { --desktop->linksAlive; }
        // Keeps only the latest rate. It is not reset when the link is destroyed, so read it
        // together with linksAlive.
        void setPreferredRate(double rate) override { desktop->linkRate = rate; }
        std::shared_ptr<FakeDesktop> desktop;
    };

    // Shared with the test and with most handles, so the records stay valid in whatever order the
    // overlay, its handles and the test let go.
    std::shared_ptr<FakeDesktop> desktop_;
};

}  // namespace quill::testing
