/*
 * Keeps the snow heights of one ledge in evenly spaced cells and changes them: add piles snow up,
 * gather takes it away, and settle spreads, wears down and refills the bed as time passes.
 * Positions become cells through index, which clamps, so an x beyond the ledge acts on an end
 * cell. Both add and gather skip cells outside the visible spans.
 */
#include "snow/Powder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quill {

Powder::Powder(Ledge l) : ledge(std::move(l)) { levels.assign(cellCount(ledge.frame.width()), 0.0); }

// A width of 100 gives 12 + 1 = 13 cells, the last at 108, so the cells reach at least to the
// right end until the upper limit applies.
int Powder::cellCount(double width) {
    return static_cast<int>(clampToInteger(std::ceil(width / spacing) + 1, minCells, maxCells));
}

// Remaining cells keep their heights, counted from the left, and new ones start empty. Recovery
// clocks of removed cells go too.
void Powder::resize(double width) {
    const int n = cellCount(width);
    levels.resize(n, 0.0);
    dragRecovery.erase(dragRecovery.lower_bound(n), dragRecovery.end());
}

void Powder::resetDragShedding() {
    shakeDistance = 0;
    dragTravel = 0;
    dragBaselineMass = 0;
    dragRemovedMass = 0;
    dragSpeed = 0;
}

// Rounds to the nearest cell: 13 pt from the left is cell 1, 14 pt is cell 2. An empty bed also
// gives 0, so callers check for cells first.
int Powder::index(double px) const {
    const double f = (px - ledge.frame.minX()) / spacing;
    return static_cast<int>(clampToInteger(std::round(f), 0, std::max(count() - 1, 0)));
}

double Powder::capacity(int i) { return 7.3 + 1.75 * std::sin(0.45 * i) + 1.05 * std::sin(1.21 * i + 0.4); }

// Blends the two nearest cells: heights 4 and 8 give about 5.33 a third of the way across. Beyond
// the ends the end cell's height holds.
double Powder::sample(double px) const {
    const int n = count();
    if (n == 0) return 0;
    double f = (px - ledge.frame.minX()) / spacing;
    if (std::isnan(f)) f = 0;  // like index(at:), NaN means the first cell
    f = std::max(std::min(f, static_cast<double>(n - 1)), 0.0);
    const int i = static_cast<int>(clampToInteger(std::floor(f), 0, n - 1));
    const double t = f - i;
    return (1 - t) * levels[i] + t * levels[std::min(i + 1, n - 1)];
}

bool Powder::isVisibleCell(int i) const {
    const double cx = x(i);
    return std::any_of(ledge.visible.begin(), ledge.visible.end(),
                       [&](const ClosedInterval& s) { return s.lower <= cx && cx <= s.upper; });
}

void Powder::add(double px, double amount, double overfill) {
    if (levels.empty()) return;
    const int c = index(px);
    const int last = std::min(c + 2, count() - 1);
    for (int i = std::max(c - 2, 0); i <= last; ++i) {
        if (!isVisibleCell(i)) continue;
        // An amount of 1 offers 1 to the centre cell, 0.72 to its neighbours and 0.44 to the outer
        // two. What does not fit is lost, and a cell already over its limit is left as it is.
        const double share = (1 - 0.28 * std::abs(i - c)) * amount;
        const double room = capacity(i) + overfill - levels[i];
        if (room >= 0) levels[i] += std::min(share, room);
    }
}

double Powder::gather(double px, double length) {
    if (levels.empty()) return 0;
    const int c = index(px);
    double total = 0;
    const int last = std::min(c + 1, count() - 1);
    for (int i = std::max(c - 1, 0); i <= last; ++i) {
        if (!isVisibleCell(i)) continue;
        const double w = i == c ? 0.075 : 0.035;
        // Takes no more than the cell holds, so the returned total is what was really removed.
        const double take = std::min(w * length, levels[i]);
        levels[i] -= take;
        total += take;
    }
    return total;
}

void Powder::settle(double dt, double deposition, const std::vector<Rect>& displays) {
    // A cell without a clock refills at the full rate, so finished clocks are simply erased.
    for (auto it = dragRecovery.begin(); it != dragRecovery.end();) {
        const double t = it->second + dt;
        if (t < recoveryTime) {
            it->second = t;
            ++it;
        } else {
            it = dragRecovery.erase(it);
        }
    }
    const int n = count();
    if (n == 0) return;
    // The cap limits a long step: a cell moves at most 0.32 of the way to its neighbours' mean.
    const double k = std::min(0.22 * dt, 0.16);
    const double top = ledge.frame.minY();
    // The flow reads the heights from before the step, so the result does not depend on the loop's
    // direction.
    const std::vector<double> old = levels;
    for (int i = 0; i < n; ++i) {
        const double L = old[i];
        const double cx = x(i);
        double D = 0;
        if (ledge.contains(cx, spacing)) {
            if (i > 0) D += k * (old[i - 1] - L);
            if (i < n - 1) D += k * (old[i + 1] - L);
        }
        const double e = 0.028 + 0.034 * (0.5 + 0.5 * std::sin(0.41 * i + 0.6));
        // Thin snow wears away faster; this extra loss fades to nothing at a height of 3.
        const double l = 0.022 * std::max(1 - L / 3, 0.0);
        double r = 1;
        // Halfway through recovery, at 1.5 of 3 seconds, a cell collects half the usual snow.
        if (auto rec = dragRecovery.find(i); rec != dragRecovery.end()) r = std::min(rec->second / recoveryTime, 1.0);
        double h = 0;
        if (isVisibleCell(i) && std::any_of(displays.begin(), displays.end(), [&](const Rect& d) {
                return d.contains(Point{cx, top});
            })) {
            h = capacity(i) / 7.3 * deposition * dt * r;
        }
        const double cap = capacity(i);
        // A cell that add overfilled is not cut back to its capacity at once; it can only stay
        // level or sink.
        levels[i] = std::min(std::max(L + D + h - (e + l) * dt, 0.0), std::max(cap, L));
    }
}

}  // namespace quill
