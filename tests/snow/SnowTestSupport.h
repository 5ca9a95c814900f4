#pragma once

#include <vector>

#include "snow/Ledge.h"

namespace quill::test {

inline Ledge makeLedge(LedgeID id, Rect frame, std::vector<ClosedInterval> visible, std::vector<Rect> occluders = {},
                       std::vector<Rect> caps = {}) {
    Ledge l;
    l.id = id;
    l.frame = frame;
    l.visible = std::move(visible);
    l.occluders = std::move(occluders);
    l.capAreas = std::move(caps);
    return l;
}

// A window ledge whose whole top edge (inset 10 pt at each end) is open to the sky.
inline Ledge openWindow(LedgeID id, Rect frame) {
    return makeLedge(id, frame, {{frame.minX() + 10, frame.maxX() - 10}});
}

}  // namespace quill::test
