#pragma once

#include <cstdint>
#include <vector>

namespace quill {

// The scene's only random source: SplitMix64. Every draw of a scene comes from here in a fixed
// order, so a seed and a sequence of calls fix the whole world.
struct SnowRandom {
    std::uint64_t state = 0;

    bool operator==(const SnowRandom&) const = default;

    std::uint64_t next();

    // An unbiased integer in 0 ..< bound (multiply-shift with rejection). Bound 0 gives 0 without
    // a step, so a caller's empty range never divides by zero.
    std::uint64_t next(std::uint64_t upperBound);

    // A real in the closed range lower...upper: one bounded draw over 2^53 + 1 steps. When the
    // range is empty or inverted (upper a rounding step below lower, or NaN) the draw is still
    // taken and lower is returned.
    double uniform(double lower, double upper);

    // An integer in lower ..< upper; lower when upper <= lower (still one step).
    std::int64_t integer(std::int64_t lower, std::int64_t upper);

    // An integer in lower ... upper; lower when upper < lower (still one step).
    std::int64_t integerClosed(std::int64_t lower, std::int64_t upper);

    // An index into a list of `count` elements (count > 0).
    std::size_t index(std::size_t count) { return static_cast<std::size_t>(next(count)); }

    template <class T>
    const T& element(const std::vector<T>& list) {
        return list[index(list.size())];
    }
};

}  // namespace quill
