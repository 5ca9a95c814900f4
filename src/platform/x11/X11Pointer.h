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

    // std::nullopt while the server cannot be reached; the next call connects again.
    std::optional<PointerState> query();

private:
    struct Connection;
    std::string displayName_;
    std::unique_ptr<Connection> connection_;
};

}  // namespace quill
