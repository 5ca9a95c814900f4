#pragma once

#include <map>
#include <optional>
#include <vector>

#include "snow/Ledge.h"

namespace quill {

// The snow lying on one ledge: a height field of cells 9 pt apart along its top edge, with the
// bed's own copy of the ledge and the clocks the slides, gusts and drag shedding keep per bed.
struct Powder {
    static constexpr double spacing = 9;
    static constexpr int minCells = 2;
    static constexpr int maxCells = 2048;
    // A cell emptied by shedding refills fully only after this long.
    static constexpr double recoveryTime = 3;

    Ledge ledge;
    std::vector<double> levels;
    double lastMovedAt = 0;
    double nextSlideAt = 0;
    double shakeDistance = 0;
    double dragTravel = 0;
    double dragBaselineMass = 0;
    double dragRemovedMass = 0;
    double dragDrift = 0;
    double dragSpeed = 0;
    std::map<int, double> dragRecovery;
    double nextSpillAt = 0;
    std::optional<double> nextGustAt;

    Powder() = default;
    explicit Powder(Ledge ledge);

    bool operator==(const Powder&) const = default;

    // ceil(width / 9) + 1 cells, clamped to 2...2048 (NaN and infinities included).
    static int cellCount(double width);

    int count() const { return static_cast<int>(levels.size()); }
    bool hasCell(long long i) const { return i >= 0 && i < static_cast<long long>(levels.size()); }

    void resize(double width);
    void resetDragShedding();

    int index(double x) const;
    double x(int index) const { return ledge.frame.minX() + spacing * index; }
    static double capacity(int index);
    double sample(double x) const;
    // The cell's x lies in a visible interval of the ledge.
    bool isVisibleCell(int index) const;

    void add(double x, double amount, double overfill);
    double gather(double x, double length);
    void settle(double elapsed, double deposition, const std::vector<Rect>& displays);
};

}  // namespace quill
