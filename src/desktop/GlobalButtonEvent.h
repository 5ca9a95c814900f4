#pragma once

#include "platform/core/Geometry.h"

namespace quill {

// A press or release of the primary (left) mouse button in another application.
struct GlobalButtonEvent {
    enum class Kind { press, release };
    Kind kind = Kind::press;
    Point location;  // root coordinates, where the pointer was when the event was handled
    bool operator==(const GlobalButtonEvent&) const = default;
};

}  // namespace quill
