#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/WindowListEntry.h"
#include "platform/core/Geometry.h"
#include "platform/x11/X11RootChanges.h"
#include "platform/x11/X11WindowProperties.h"

namespace quill {

// Reads the desktop's window list over its own X connection. Not thread-safe: one thread uses an
// instance at a time. Every read sends all of its requests before it waits for the first reply,
// so a read costs a handful of round trips whatever the number of windows. The connection watches
// the root and the listed windows: while the server reports no change, a read answers with the
// last list without asking it, and asks again at the latest after `recheckInterval`. The same
// watch hears the stacking and the desktop settings change, for whoever asks (takeChanges): the
// application's one watch of the root.
class X11WindowList {
public:
    // Catches what no event announces (a window deeper inside a frame moving, say).
    static constexpr double recheckInterval = 2.0;

    // An empty name connects to $DISPLAY. Nothing connects until the first read.
    explicit X11WindowList(std::string displayName = {});
    ~X11WindowList();
    X11WindowList(const X11WindowList&) = delete;
    X11WindowList& operator=(const X11WindowList&) = delete;

    // std::nullopt when the server cannot be reached or the connection broke during the read; the
    // connection is then dropped and made anew by the next read. Windows that vanish while they are
    // read are left out.
    std::optional<X11DesktopProperties> fetch();
    std::optional<std::vector<WindowListEntry>> read(WindowListScope scope, Point worldOrigin);

    bool isConnected() const;
    // Connects now rather than at the first read, so that the root is watched from then on.
    bool connect();
    // The connection's descriptor, readable once the server reports something (-1 without a
    // connection).
    int reportDescriptor() const;
    // Between reads: takes the reports that wait, without waiting for more, and tells the kinds of
    // change heard since the last call, also during reads; a change of the windows is told until the
    // next read takes it (a read sees the changes before it itself). A broken connection is dropped.
    RootChanges takeChanges();
    // Stops watching the windows of the list until the next read; the root stays watched.
    void rest();
    // How many reads went to the server since the list was made.
    std::uint64_t serverReads() const { return serverReads_; }

private:
    struct Connection;
    bool ensureConnected();

    std::string displayName_;
    std::unique_ptr<Connection> connection_;
    std::uint64_t serverReads_ = 0;
};

}  // namespace quill
