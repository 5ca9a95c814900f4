/*
 * Replaces the desktop behind OverlayPlatform with a plain record that a test both sets and reads.
 * The platform and its links share the FakeDesktop, and a surface shares its own Window, so the
 * record survives after the stage has destroyed them. Queries read the record at the time of the
 * call: change layout, clock or pointer between calls and the next query sees it. Opacity, link
 * rate and observers travel the other way, from the stage into the record.
 */
#pragma once

#include <memory>
#include <vector>

#include "main/DesktopOverlayPlatform.h"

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
    std::vector<std::shared_ptr<Window>> windows;  // every window ever opened, in order
    int linksMade = 0;
    int linksAlive = 0;
    double linkRate = 0;
    OverlayPlatform::Observers observers;

    // Closed windows are skipped and the rest keep their opening order; the pointers are the
    // recorded ones, so a later opacity change shows through them.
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
            // Ids count from zero: two frames become screen-0 and screen-1.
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
    Point pointerLocation() override { return desktop_->pointer; }

    std::unique_ptr<SnowSurface> openSnowWindow(const ScreenInfo& screen, const ScreenLayout&,
                                                double opacity) override {
        auto window = std::make_shared<FakeDesktop::Window>(FakeDesktop::Window{screen, opacity, true});
        desktop_->windows.push_back(window);
        return std::make_unique<Surface>(window);
    }
    // The frame callback is dropped, so a link made here never ticks by itself.
    std::unique_ptr<FrameLink> makeDisplayLink(const ScreenInfo&, std::function<void(double)>) override {
        ++desktop_->linksMade;
        return std::make_unique<Link>(desktop_);
    }
    void observe(Observers observers) override { desktop_->observers = std::move(observers); }

private:
    struct Surface final : SnowSurface {
        explicit Surface(std::shared_ptr<FakeDesktop::Window> w) : window(std::move(w)) {}
        // Destroying the surface is what closes the window; its record stays in the list.
        ~Surface() override { window->open = false; }
        void setOpacity(double opacity) override { window->opacity = opacity; }
        void setNeedsDisplay() override {}
        std::shared_ptr<FakeDesktop::Window> window;
    };
    struct Link final : FrameLink {
        // The body counts through the member, since d is already moved from. Two links made and
        // one destroyed leave linksMade at 2 and linksAlive at 1.
        explicit Link(std::shared_ptr<FakeDesktop> d) : desktop(std::move(d)) { ++desktop->linksAlive; }
        ~Link() override { --desktop->linksAlive; }
        void setPreferredRate(double rate) override { desktop->linkRate = rate; }
        std::shared_ptr<FakeDesktop> desktop;
    };

    std::shared_ptr<FakeDesktop> desktop_;
};

}  // namespace quill::testing
