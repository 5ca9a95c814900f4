#pragma once

#include <cstdint>
#include <vector>

#include "decorations/SnowmanStyle.h"
#include "snow/Ledge.h"

namespace quill {

// One to three snowballs stacked on a ledge; three make a snowman.
struct SnowStack {
    // Visible age at which a snowman starts to slump, and at which it has melted away.
    static constexpr double meltStart = 900;
    static constexpr double meltEnd = 3600;

    int id = 0;
    LedgeID ledge = 0;
    double x = 0;               // base offset from the ledge frame's minimum x
    std::vector<double> sizes;  // ball radii, bottom ball first
    double settledAt = 0;
    SnowmanStyle style = SnowmanStyle::classic;
    double visibleAge = 0;

    bool operator==(const SnowStack&) const = default;

    bool complete() const { return sizes.size() == 3; }
    double height() const;
    double meltProgress() const;
};

}  // namespace quill
