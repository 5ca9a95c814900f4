/*
 * Turns flake shapes into reusable coverage masks. The placing functions round position, size and
 * turn to a small grid and split the position into a whole pixel and a sub-pixel phase; mask()
 * then looks up the sprite for that rounded placement and draws it on a miss. The sprites share
 * one table for the whole process, without a lock here, so calls must not overlap between threads.
 * When the table reaches its limit, the less recently used half is dropped.
 */
#include "snow/art/FlakeSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace quill::FlakeSprites {

namespace {

constexpr double pi = std::numbers::pi;
// One more than the largest step, because step 0 counts too: a star stores 0 as its minor step.
constexpr int axisSteps = largestRadius * sizeSteps + 1;

// The smallest turn that maps the shape onto itself, so turns need to be told apart only within
// it.
double symmetry(Shape shape) { return shape == Shape::star ? pi / 3 : pi; }

// An ellipse turned by t moves its edge by about t times the difference of its axes.
int turnSteps(Shape shape, const Placement& p) {
    if (shape == Shape::star) return starTurnSteps;
    const double spread = static_cast<double>(p.majorStep - p.minorStep) / sizeSteps;
    // A circle gives 0, raised to 1. A difference of 0.1 gives π × 0.1 × 8 ≈ 2.5, so 3 steps,
    // unless the cap is lower.
    return std::clamp(static_cast<int>(std::ceil(pi * spread * 8)), 1, mostTurnSteps);
}

// Packs the fields as digits of a mixed-base number. Each field must stay below its base, or two
// different placements could share a key and so a sprite.
std::uint64_t keyOf(Shape shape, const Placement& p) {
    std::uint64_t key = static_cast<std::uint64_t>(shape);
    key = key * axisSteps + static_cast<std::uint64_t>(p.majorStep);
    key = key * axisSteps + static_cast<std::uint64_t>(p.minorStep);
    key = key * mostTurnSteps + static_cast<std::uint64_t>(p.turnStep);
    key = key * phaseSteps + static_cast<std::uint64_t>(p.phaseX);
    return key * phaseSteps + static_cast<std::uint64_t>(p.phaseY);
}

CoverageMask record(Shape shape, const Placement& p) {
    const double major = static_cast<double>(p.majorStep) / sizeSteps;
    const double minor = static_cast<double>(p.minorStep) / sizeSteps;
    // Must use the same period and step count as the placing functions, or the drawn angle would
    // not match the one asked for.
    const double turn = static_cast<double>(p.turnStep) * symmetry(shape) / turnSteps(shape, p);
    const double c = std::cos(turn), s = std::sin(turn);
    // Only the sub-pixel phase goes into the sprite; the whole-pixel position stays in the
    // placement and out of the key.
    const AffineTransform placed{
        c, s, -s, c, static_cast<double>(p.phaseX) / phaseSteps, static_cast<double>(p.phaseY) / phaseSteps};
    const int reach = static_cast<int>(std::ceil(major + armReach + armWidth)) + 2;
    static constexpr Rgba white{1, 1, 1, 1};
    return PixelRaster::recordCoverage(reach, [&](const PixelSurface& surface) {
        if (shape == Shape::ellipse) {
            PixelRaster::fillEllipse(surface, then(placed, {major, 0, 0, minor, 0, 0}), white);
            return;
        }
        // Three lines through the centre, 60 degrees apart, make the six arms.
        for (int k = 0; k < 3; ++k) {
            const double a = major + armReach;
            const double ax = std::cos(k * pi / 3) * a, ay = std::sin(k * pi / 3) * a;
            PixelRaster::strokeLine(surface, placed, {-ax, -ay}, {ax, ay}, armWidth, white);
        }
    });
}

// An open-addressed table of sprites, one probe run per lookup: a screen of flakes asks for some
// two thousand sprites a frame out of tens of thousands kept, and chasing a hash map's nodes
// through memory cost more than blending them.
struct Entry {
    // 0 when the slot is free, else the sprite's key plus one.
    std::uint64_t key = 0;
    // The store's clock at the last use; the values differ between entries, since each lookup
    // advances the clock.
    std::uint64_t used = 0;
    CoverageMask mask;
};

constexpr std::size_t slotCount = 32'768;
// The power of two lets a bit mask wrap the index. The load limit of three quarters guarantees a
// free slot, without which a search for an absent key would not end.
static_assert((slotCount & (slotCount - 1)) == 0 && mostKept * 4 <= slotCount * 3);

struct Store {
    std::vector<Entry> table = std::vector<Entry>(slotCount);
    std::size_t count = 0;
    std::uint64_t clock = 0;
    std::size_t bytes = 0;
    std::size_t recorded = 0;
};

Store& store() {
    static Store s;
    return s;
}

std::size_t slotOf(std::uint64_t key) {
    // The shift leaves the top 15 bits, exactly enough for 32,768 slots; a larger table would need
    // a smaller shift for searches to start in all of it.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 49) & (slotCount - 1);
}

// The slot holding `key`, or the free slot where it belongs.
std::size_t probe(const std::vector<Entry>& table, std::uint64_t key) {
    std::size_t i = slotOf(key);
    while (table[i].key != 0 && table[i].key != key) i = (i + 1) & (slotCount - 1);
    return i;
}

// Keeps the half used most recently.
void dropOldest(Store& s) {
    std::vector<std::uint64_t> uses;
    uses.reserve(s.count);
    for (const Entry& e : s.table) {
        if (e.key != 0) uses.push_back(e.used);
    }
    if (uses.empty()) return;
    const auto middle = uses.begin() + static_cast<std::ptrdiff_t>(uses.size() / 2);
    std::nth_element(uses.begin(), middle, uses.end());
    // Entries at or above the median stay: of five uses the three latest, of four the two latest.
    const std::uint64_t cut = *middle;
    // The survivors go into a new table because emptying slots in place would break the probe runs
    // that pass through them.
    std::vector<Entry> kept(slotCount);
    s.count = 0;
    s.bytes = 0;
    for (Entry& e : s.table) {
        if (e.key == 0 || e.used < cut) continue;
        // The size must be read before the entry is moved away.
        s.bytes += e.mask.coverage.size();
        ++s.count;
        kept[probe(kept, e.key)] = std::move(e);
    }
    s.table = std::move(kept);
}

bool anchor(double x, double y, Placement& placement) {
    // The bound also keeps the conversion to int in range.
    if (!(std::abs(x) < 1e6) || !(std::abs(y) < 1e6)) return false;  // NaN too
    const auto one = [](double v, int& pixel, int& phase) {
        const double whole = std::floor(v);
        pixel = static_cast<int>(whole);
        phase = static_cast<int>(std::round((v - whole) * phaseSteps));
        // A fraction just below 1 can round up to a full pixel. With four phases, 2.97 gives phase
        // 4, which becomes pixel 3 at phase 0.
        if (phase == phaseSteps) {
            phase = 0;
            ++pixel;
        }
    };
    one(x, placement.x, placement.phaseX);
    one(y, placement.y, placement.phaseY);
    return true;
}

bool axisStep(double length, int grain, int& step) {
    // Rounds to a multiple of the grain: 13 steps at a grain of 4 become 12. A length that rounds
    // to 0, is too large or is NaN is refused.
    const double steps = std::round(length * sizeSteps / grain) * grain;
    if (!(steps >= 1) || !(steps <= largestRadius * sizeSteps)) return false;
    step = static_cast<int>(steps);
    return true;
}

int turnStepOf(double radians, double period, int steps) {
    double turn = std::fmod(radians, period);
    // fmod keeps the sign, so a negative turn is brought into the period first. The final
    // remainder wraps a turn that rounds up to the full period back to step 0.
    if (turn < 0) turn += period;
    return static_cast<int>(std::round(turn / period * steps)) % steps;
}

}  // namespace

// On false the placement may be partly written, so it must not be used; the same holds for the
// other placing functions.
bool placeEllipse(const AffineTransform& map, Placement& placement, bool streak) {
    if (!anchor(map.tx, map.ty, placement)) return false;
    // The unit disc's image is fixed by M Mᵀ: its eigenvalues are the squared semi-axes, its first
    // eigenvector the long axis.
    const double e11 = map.a * map.a + map.c * map.c;
    const double e22 = map.b * map.b + map.d * map.d;
    const double e12 = map.a * map.b + map.c * map.d;
    const double mean = (e11 + e22) / 2;
    // Mean plus and minus spread are the two eigenvalues. A map scaling by 3 and 2 gives 9 and 4,
    // so mean 6.5, spread 2.5 and semi-axes 3 and 2.
    const double spread = std::hypot((e11 - e22) / 2, e12);
    if (!std::isfinite(mean) || !std::isfinite(spread)) return false;
    const int grain = streak ? streakGrain : 1;
    if (!axisStep(std::sqrt(mean + spread), grain, placement.majorStep) ||
        !axisStep(std::sqrt(std::max(mean - spread, 0.0)), grain, placement.minorStep)) {
        return false;
    }
    // A circle has no long axis: every turn is the same sprite.
    const int steps = turnSteps(Shape::ellipse, placement);
    // The arctangent yields twice the long axis's angle. If the 3 lies along y instead, it is
    // atan2(0, -2.5) = π, and half of that points straight up the y axis.
    placement.turnStep = steps == 1 ? 0 : turnStepOf(std::atan2(e12, (e11 - e22) / 2) / 2, pi, steps);
    return true;
}

bool placeTurnedEllipse(double x, double y, double major, double minor, double radians, Placement& placement) {
    // The angle belongs to the long axis, so swapped axes are refused, and so are NaN lengths.
    if (!anchor(x, y, placement) || !std::isfinite(radians) || !(major >= minor) ||
        !axisStep(major, 1, placement.majorStep) || !axisStep(minor, 1, placement.minorStep)) {
        return false;
    }
    const int steps = turnSteps(Shape::ellipse, placement);
    placement.turnStep = steps == 1 ? 0 : turnStepOf(radians, pi, steps);
    return true;
}

bool placeStar(double x, double y, double radius, double radians, Placement& placement) {
    if (!anchor(x, y, placement) || !std::isfinite(radians) || !axisStep(radius, 1, placement.majorStep)) return false;
    // A fixed value, so that equal stars share one key.
    placement.minorStep = 0;
    placement.turnStep = turnStepOf(radians, pi / 3, starTurnSteps);
    return true;
}

// The reference holds only until a later call rebuilds the table, so use the mask before asking
// for another.
const CoverageMask& mask(Shape shape, const Placement& placement) {
    Store& s = store();
    // Adding one keeps 0 free to mark an empty slot.
    const std::uint64_t key = keyOf(shape, placement) + 1;
    ++s.clock;
    std::size_t i = probe(s.table, key);
    if (s.table[i].key == key) {
        s.table[i].used = s.clock;
        return s.table[i].mask;
    }
    if (s.count >= mostKept) {
        dropOldest(s);
        // The rebuild moved the entries, so the earlier slot index is stale.
        i = probe(s.table, key);
    }
    Entry& e = s.table[i];
    e = {key, s.clock, record(shape, placement)};
    ++s.count;
    s.bytes += e.mask.coverage.size();
    ++s.recorded;
    return e.mask;
}

std::size_t keptCount() { return store().count; }

std::size_t keptBytes() { return store().bytes; }

// Counts every sprite drawn so far, including those since dropped.
std::size_t recordedCount() { return store().recorded; }

}  // namespace quill::FlakeSprites
