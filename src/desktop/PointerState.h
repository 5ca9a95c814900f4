/*
 * Pairs the pointer's position with the left button's state, compared by value.
 */
#pragma once

#include "platform/core/Geometry.h"

namespace quill {

struct PointerState {
    Point location;  // root coordinates
    bool leftButtonDown = false;
    bool operator==(const PointerState&) const = default;
};

}  // namespace quill
