#pragma once

#include <functional>
#include <memory>
#include <string>

#include "desktop/GlobalButtonEvent.h"

namespace quill {

// Watches presses and releases of the primary (left) mouse button that go to other applications,
// through raw input events on a private X connection, and reports them on the thread that made the
// monitor (its Qt event loop must run). Presses in this process's own windows, and their releases,
// are left to the application's own mouse handling. Never grabs or changes an event.
class GlobalButtonMonitor {
public:
    using Handler = std::function<void(const GlobalButtonEvent&)>;

    // An empty name connects to $DISPLAY.
    explicit GlobalButtonMonitor(Handler handler, std::string displayName = {});
    ~GlobalButtonMonitor();
    GlobalButtonMonitor(const GlobalButtonMonitor&) = delete;
    GlobalButtonMonitor& operator=(const GlobalButtonMonitor&) = delete;

    // False when the server cannot be reached, lacks raw input events, or the connection broke.
    bool isRunning() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quill
