#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/WindowGeometryReader.h"
#include "platform/x11/X11RootChanges.h"

namespace quill {

// The one thread on which every window-list read of the application runs, on its own X connection,
// so reads never overlap. Answers come back through the Qt event loop of the thread that created it.
// The connection is also the application's one watch of the root window: between reads the thread
// listens on it. When the server reports a change of the windows nobody has read yet, the
// windows-changed handler hears of it, once per read; changes of the stacking and of the desktop
// settings go to RootChangeLog::shared() as they come.
class WindowGeometryWorker {
public:
    using Read = std::function<std::optional<std::vector<WindowListEntry>>(bool allWindows, Point worldOrigin)>;
    // On the worker thread: the descriptor that becomes readable when the server reports something
    // (-1 for none), taking the reports that wait without waiting for more, and starting the watch
    // before the first read.
    struct Watch {
        std::function<int()> descriptor;
        std::function<RootChanges()> take;
        std::function<void()> begin;
    };

    // Without read, the X server named by $DISPLAY is read and watched from the start; after
    // `restAfter` seconds without a read the list's windows are no longer watched (the server stops
    // reporting their changes), the root still is.
    explicit WindowGeometryWorker(Read read = nullptr);
    // `rest` runs on the worker thread once a read has been followed by `restAfter` seconds without one.
    WindowGeometryWorker(Read read, std::function<void()> rest, double restAfter, Watch watch = {});
    static constexpr double restAfter = 5;
    // Waits for a running read; queued reads are dropped with their completions.
    ~WindowGeometryWorker();
    WindowGeometryWorker(const WindowGeometryWorker&) = delete;
    WindowGeometryWorker& operator=(const WindowGeometryWorker&) = delete;

    void submit(bool allWindows, Point worldOrigin, WindowGeometryReader::Completion completion);

    // The worker every default reader shares; it lives while a reader holds it.
    static std::shared_ptr<WindowGeometryWorker> shared();

    // Main thread. Called on it when the desktop's windows may have changed since the last read, and
    // by the default readers when a read's list differs from their one before: a slow frame loop
    // should look again soon.
    static void setWindowsChangedHandler(std::function<void()> handler);
    static void windowsChanged();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A reader whose reads run on the shared worker. Without pointer, the pointer comes from
// rootPointer (in root coordinates) or, without that either, is queried from the X server over one
// main-thread connection that every such reader shares.
std::unique_ptr<WindowGeometryReader> makeX11WindowReader(bool allWindows,
                                                          WindowGeometryReader::PointerLocation pointer = nullptr,
                                                          std::function<Point()> rootPointer = nullptr);

}  // namespace quill
