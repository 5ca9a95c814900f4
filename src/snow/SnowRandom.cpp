/*
 * Turns one 64-bit state into bounded integers and reals. Each kind of draw goes through next(),
 * which moves the state by a fixed step, so the number and order of calls decide all later
 * results.
 */
#include "snow/SnowRandom.h"

namespace quill {

std::uint64_t SnowRandom::next() {
    state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t SnowRandom::next(std::uint64_t upperBound) {
    if (upperBound == 0) return 0;
    unsigned __int128 product = static_cast<unsigned __int128>(next()) * upperBound;
    auto low = static_cast<std::uint64_t>(product);
    if (low < upperBound) {
        // Rejecting the lowest products removes the bias. For bound 10 the threshold is 6, so a
        // low half of 0 to 5 is drawn again, taking an extra step.
        const std::uint64_t threshold = (0 - upperBound) % upperBound;  // 2^64 mod bound
        while (low < threshold) {
            product = static_cast<unsigned __int128>(next()) * upperBound;
            low = static_cast<std::uint64_t>(product);
        }
    }
    return static_cast<std::uint64_t>(product >> 64);
}

double SnowRandom::uniform(double lower, double upper) {
    constexpr std::uint64_t top = std::uint64_t{1} << 53;
    const std::uint64_t k = next(top + 1);
    // makeGust can ask for a range whose end lies a rounding step under its start: the draw
    // still counts, the answer is the start.
    if (!(lower < upper)) return lower;
    // Returned directly so that rounding cannot miss the upper end.
    if (k == top) return upper;
    return (upper - lower) * (static_cast<double>(k) * 0x1p-53) + lower;
}

std::int64_t SnowRandom::integer(std::int64_t lower, std::int64_t upper) {
    if (upper <= lower) {
        next();
        return lower;
    }
    // Unsigned arithmetic keeps a wide range from overflowing: -3 to 2 gives span 5 and results -3
    // to 1.
    const auto span = static_cast<std::uint64_t>(upper) - static_cast<std::uint64_t>(lower);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(lower) + next(span));
}

std::int64_t SnowRandom::integerClosed(std::int64_t lower, std::int64_t upper) {
    if (upper < lower) {
        next();
        return lower;
    }
    const auto span = static_cast<std::uint64_t>(upper) - static_cast<std::uint64_t>(lower) + 1;
    // The + 1 wrapped to 0 here, and next(0) would return 0 without a step.
    if (span == 0) return static_cast<std::int64_t>(next());  // the full 64-bit range
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(lower) + next(span));
}

}  // namespace quill
