#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/DesktopOverlayPlatform.h"

namespace quill::testing {

// What the fake desktop did, shared with the test after the stage takes the platform.
struct FakeDesktop {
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
    // Reads the readers asked for and have not been answered yet, oldest first.
    struct PendingRead {
        bool allWindows = false;
        WindowGeometryReader::Completion completion;
    };
    std::vector<PendingRead> pendingReads;
    std::function<void(const GlobalButtonEvent&)> buttonHandler;
    int buttonWatchesAlive = 0;
    int displaysNow = 0;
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
            auto completion = std::move(it->completion);
            pendingReads.erase(it);
            completion(WindowGeometryReading{std::move(entries), capturedAt, readMilliseconds});
            return true;
        }
        return false;
    }
    std::vector<std::shared_ptr<Window>> windows;  // every window ever opened, in order
    int linksMade = 0;
    int linksAlive = 0;
    double linkRate = 0;
    OverlayPlatform::Observers observers;

    std::vector<std::shared_ptr<Window>> openWindows() const {
        std::vector<std::shared_ptr<Window>> out;
        for (const auto& w : windows) {
            if (w->open) out.push_back(w);
        }
        return out;
    }

    static ScreenLayout screens(std::vector<Rect> frames) {
        std::vector<RawScreen> raw;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            raw.push_back(RawScreen{"screen-" + std::to_string(i), frames[i], frames[i], 60});
        }
        return makeScreenLayout(raw, 0);
    }
};

class FakeOverlayPlatform final : public OverlayPlatform {
public:
    explicit FakeOverlayPlatform(std::shared_ptr<FakeDesktop> desktop) : desktop_(std::move(desktop)) {}

    ScreenLayout screens() override { return desktop_->layout; }
    double now() override { return desktop_->clock; }
    bool reduceMotion() override { return desktop_->reduceMotion; }
    bool canShowTranslucentWindows() override { return desktop_->compositor; }
    PointerState pointer() override { return {desktop_->pointer, desktop_->leftButtonDown}; }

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
        std::weak_ptr<FakeDesktop> weak = desktop_;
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
        desktop_->buttonHandler = std::move(handler);
        return std::make_unique<Watch>(desktop_);
    }
    std::unique_ptr<FrameLink> makeDisplayLink(const ScreenInfo&, std::function<void(double)>) override {
        ++desktop_->linksMade;
        return std::make_unique<Link>(desktop_);
    }
    void observe(Observers observers) override { desktop_->observers = std::move(observers); }
    void recordStage(const char* name, double milliseconds) override {
        desktop_->stages.emplace_back(name, milliseconds);
    }

private:
    struct Surface final : SnowSurface {
        Surface(std::shared_ptr<FakeDesktop::Window> w, std::shared_ptr<FakeDesktop> d)
            : window(std::move(w)), desktop(std::move(d)) {}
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
    struct Watch final : ButtonWatch {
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
        void setPreferredRate(double rate) override { desktop->linkRate = rate; }
        std::shared_ptr<FakeDesktop> desktop;
    };

    std::shared_ptr<FakeDesktop> desktop_;
};

}  // namespace quill::testing
