#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

namespace quill {

// A bounded series of millisecond samples: the first `capacity` accepted samples are kept, every
// accepted sample is counted.
struct TimingSeries {
    struct Summary {
        int observations = 0;
        int retained = 0;
        std::optional<double> meanMilliseconds;
        std::optional<double> p50Milliseconds;
        std::optional<double> p95Milliseconds;
        std::optional<double> p99Milliseconds;
        std::optional<double> maximumMilliseconds;
        int intervalsOver25Milliseconds = 0;
        int intervalsOver50Milliseconds = 0;
        bool operator==(const Summary&) const = default;

        // Members under their field names; absent statistics are left out.
        nlohmann::json toJson() const;
    };

    static constexpr int defaultCapacity = 6000;

    int capacity = defaultCapacity;
    std::vector<double> values;
    int observations = 0;

    TimingSeries() = default;
    explicit TimingSeries(int capacity) : capacity(capacity < 0 ? 0 : capacity) {}

    // Ignores a sample that is not finite or is below 0.
    void append(double milliseconds);

    // Mean, nearest-rank percentiles and maximum of the kept samples.
    Summary summary() const;

    bool operator==(const TimingSeries&) const = default;
};

}  // namespace quill
