#pragma once

#include <numeric>
#include <vector>

#include "christmas/ChristmasVehicle.h"
#include "snow/Powder.h"
#include "snow/SnowTestSupport.h"

namespace quill::test {

// A 400 pt window at y 100 open from x 10 to 390: 46 cells 9 pt apart, usable from cell 4
// (x 36) through cell 40 (x 360).
constexpr LedgeID vehicleLedge = 7;
constexpr int firstUsable = 4;
constexpr int lastUsable = 40;

inline Powder vehicleBed(std::vector<ClosedInterval> visible = {{10, 390}}, std::vector<Rect> occluders = {}) {
    return Powder(makeLedge(vehicleLedge, Rect(0, 100, 400, 20), std::move(visible), std::move(occluders)));
}

// A vehicle standing on its cell, facing as given, working the bed's first span.
inline ChristmasVehicle standing(ChristmasTool tool, const Powder& bed, int cell, int facing = 1) {
    ChristmasVehicle v;
    v.tool = tool;
    v.ledge = bed.ledge.id;
    v.frame = bed.ledge.frame;
    v.span = bed.ledge.visible.front();
    v.cell = cell;
    v.drawX = bed.x(cell);
    v.facing = facing;
    return v;
}

inline double total(const Powder& bed) { return std::accumulate(bed.levels.begin(), bed.levels.end(), 0.0); }

}  // namespace quill::test
