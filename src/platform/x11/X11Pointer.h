#pragma once

#include <memory>
#include <optional>
#include <string>

#include "desktop/PointerState.h"

namespace quill {

// Polls the pointer over a private X connection (Qt's own connection stays untouched). One thread.
class X11Pointer {
public:
    // An empty name connects to $DISPLAY, lazily.
    explicit X11Pointer(std::string displayName = {});
    ~X11Pointer();
    X11Pointer(const X11Pointer&) = delete;
    X11Pointer& operator=(const X11Pointer&) = delete;

    // std::nullopt while the server cannot be reached; the next call connects again. Takes the
    // answer to a prefetch() when one is pending.
    std::optional<PointerState> query();
    // Asks now for the answer the next query() takes: a server busy with other clients answers
    // meanwhile, so that query() need not wait for it. Nothing while a prefetch is pending.
    void prefetch();
    // Forgets a pending prefetch, whose answer may be too old to use; the next query() asks anew.
    void dropPrefetch();
    bool hasPrefetch() const { return pending_.has_value(); }

private:
    struct Connection;
    bool connect();
    std::string displayName_;
    std::unique_ptr<Connection> connection_;
    std::optional<unsigned int> pending_;
};

}  // namespace quill
