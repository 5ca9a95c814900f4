#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "snow/SnowRandom.h"

using namespace quill;

namespace {
constexpr std::uint64_t golden = 0x9E3779B97F4A7C15ULL;
}

TEST(SnowRandom, MatchesTheReferenceSequence) {
    SnowRandom r{0};
    EXPECT_EQ(r.next(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(r.state, golden);
    EXPECT_EQ(r.next(), 0x6E789E6AA1B965F4ULL);
    EXPECT_EQ(r.next(), 0x06C45D188009454FULL);
}

TEST(SnowRandom, BoundedDrawsTable) {
    struct Case {
        std::uint64_t seed;
        std::uint64_t bound;
        std::uint64_t value;
        int steps;
    };
    const Case cases[] = {
        {0, 1, 0, 1},
        {0, 2, 1, 1},
        {0, 10, 8, 1},
        {0, 1000, 883, 1},
        {0, (std::uint64_t{1} << 53) + 1, 7956156453446586ULL, 1},
        // 2^64 mod (2^63 + 1) is 2^63 - 1: the first two products fall under it and are rejected.
        {0, (std::uint64_t{1} << 63) + 1, 243808509735772839ULL, 3},
    };
    for (const auto& c : cases) {
        SnowRandom r{c.seed};
        EXPECT_EQ(r.next(c.bound), c.value) << c.bound;
        EXPECT_EQ(r.state, c.seed + golden * c.steps) << c.bound;
    }
}

TEST(SnowRandom, BoundOneIsZeroForOneStep) {
    SnowRandom r{12345};
    for (int i = 1; i <= 20; ++i) {
        EXPECT_EQ(r.next(1), 0u);
        EXPECT_EQ(r.state, 12345 + golden * i);
    }
}

TEST(SnowRandom, UniformDraws) {
    SnowRandom a{0};
    EXPECT_DOUBLE_EQ(a.uniform(0, 1), 0.8833108082136427);
    SnowRandom b{42};
    EXPECT_DOUBLE_EQ(b.uniform(3, 6), 5.22469463631547);

    // Equal bounds give the bound, still for one step.
    SnowRandom c{7};
    EXPECT_EQ(c.uniform(2.5, 2.5), 2.5);
    EXPECT_EQ(c.state, 7 + golden);

    // An inverted range by a rounding step (as a gust on an exact-fit stretch can ask) gives the
    // lower bound, for exactly one step, and never traps.
    const double lo = 100.1;
    const double hi = std::nextafter(lo, 0.0);
    SnowRandom d{7};
    EXPECT_EQ(d.uniform(lo, hi), lo);
    EXPECT_EQ(d.state, 7 + golden);

    SnowRandom e{7};
    EXPECT_TRUE(std::isnan(e.uniform(std::nan(""), 1)));
    EXPECT_EQ(e.state, 7 + golden);
}

TEST(SnowRandom, UniformStaysInRange) {
    SnowRandom r{99};
    for (int i = 0; i < 10000; ++i) {
        const double v = r.uniform(-12, 12);
        ASSERT_GE(v, -12);
        ASSERT_LE(v, 12);
    }
}

TEST(SnowRandom, IntegerRangesAndElements) {
    SnowRandom a{0};
    EXPECT_EQ(a.integer(5, 15), 13);  // 5 + 8
    SnowRandom b{0};
    EXPECT_EQ(b.integerClosed(0, 999), 883);
    SnowRandom c{0};
    const std::vector<int> list{10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    EXPECT_EQ(c.element(list), 90);
    // Empty ranges stay defined.
    SnowRandom d{0};
    EXPECT_EQ(d.integer(4, 4), 4);
    EXPECT_EQ(d.next(0), 0u);
}
