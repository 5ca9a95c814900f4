/*
 * Checks a bounded list of durations and the statistics drawn from it. append counts each valid
 * sample but stores it only while there is room, and summary works from the stored ones, so the
 * number of observations can exceed what the statistics cover. toJson then writes the counts and
 * whichever statistics exist.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "desktop/TimingSeries.h"

namespace quill {
namespace {

TEST(TimingSeries, KeepsTheFirstSamplesUpToCapacityAndCountsAll) {
    TimingSeries series;
    for (int i = 1; i <= 7200; ++i) series.append(i);
    const auto s = series.summary();
    EXPECT_EQ(s.observations, 7200);
    EXPECT_EQ(s.retained, 6000);
    EXPECT_EQ(s.maximumMilliseconds, 6000);
    // Statistics cover the stored samples 1 to 6000: the mean is 6001 / 2 = 3000.5, and 51 to 6000
    // make 5950 samples above 50.
    EXPECT_DOUBLE_EQ(*s.meanMilliseconds, 3000.5);
    EXPECT_EQ(s.p50Milliseconds, 3000);
    EXPECT_EQ(s.p95Milliseconds, 5700);
    EXPECT_EQ(s.p99Milliseconds, 5940);
    EXPECT_EQ(s.intervalsOver50Milliseconds, 5950);

    // A negative capacity becomes 0. The sample is still counted, but with nothing stored the
    // mean, maximum and percentiles stay absent.
    TimingSeries none(-5);
    EXPECT_EQ(none.capacity, 0);
    none.append(1);
    TimingSeries::Summary countedOnly;
    countedOnly.observations = 1;
    EXPECT_EQ(none.summary(), countedOnly);
}

TEST(TimingSeries, IgnoresNonFiniteAndNegativeSamples) {
    TimingSeries series;
    for (double v : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     -1.0, -1e-300})
        series.append(v);
    EXPECT_EQ(series.observations, 0);
    EXPECT_TRUE(series.values.empty());
    // Negative zero is not less than zero, so it is accepted, unlike -1e-300 above.
    series.append(-0.0);
    EXPECT_EQ(series.observations, 1);
    EXPECT_EQ(series.values, std::vector<double>{0.0});
}

TEST(TimingSeries, UsesNearestRankPercentiles) {
    struct Case {
        std::vector<double> values;
        double p50, p95, p99;
    };
    // The rank is the percentage of the count, rounded up: for 10 values p95 is rank 9.5, so the
    // 10th smallest, and for 3 values p50 is rank 1.5, so the 2nd. Unsorted input shows that
    // arrival order does not matter.
    const Case cases[] = {
        {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 5, 10, 10},
        {{42}, 42, 42, 42},
        {{1, 2}, 1, 2, 2},
        {{3, 1, 2}, 2, 3, 3},
    };
    for (const auto& c : cases) {
        TimingSeries series;
        for (double v : c.values) series.append(v);
        const auto s = series.summary();
        EXPECT_EQ(s.p50Milliseconds, c.p50);
        EXPECT_EQ(s.p95Milliseconds, c.p95);
        EXPECT_EQ(s.p99Milliseconds, c.p99);
    }
    TimingSeries hundred;
    for (int i = 100; i >= 1; --i) hundred.append(i);
    // The rank is exactly 95 here; a rounding error just above it would pick 96.
    EXPECT_EQ(hundred.summary().p95Milliseconds, 95);
    EXPECT_EQ(hundred.summary().p99Milliseconds, 99);
}

TEST(TimingSeries, CountsOnlySamplesStrictlyAboveTheThresholds) {
    TimingSeries series;
    for (double v : {25.0, 25.001, 50.0, 50.001, 0.0}) series.append(v);
    const auto s = series.summary();
    // The counts overlap: 50.001 is in both, while 25.0 is in neither.
    EXPECT_EQ(s.intervalsOver25Milliseconds, 3);
    EXPECT_EQ(s.intervalsOver50Milliseconds, 1);
}

TEST(TimingSeries, SummaryJsonLeavesOutAbsentStatistics) {
    const auto empty = TimingSeries().summary().toJson();
    EXPECT_EQ(empty, nlohmann::json::parse(R"({"observations":0,"retained":0,
        "intervalsOver25Milliseconds":0,"intervalsOver50Milliseconds":0})"));

    TimingSeries one;
    one.append(16.5);
    const auto j = one.summary().toJson();
    // Four counts plus the mean, the maximum and three percentiles.
    EXPECT_EQ(j.size(), 9u);
    EXPECT_EQ(j.at("meanMilliseconds"), 16.5);
    EXPECT_EQ(j.at("p99Milliseconds"), 16.5);
}

}  // namespace
}  // namespace quill
