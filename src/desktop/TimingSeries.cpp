/*
 * Gathers millisecond samples and condenses them on demand. append() filters and counts, summary()
 * works out the statistics from the samples kept, and toJson() writes that result as an object.
 * Once the capacity is reached the statistics go on describing the earliest samples while the
 * observation count still climbs.
 */
#include "desktop/TimingSeries.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

namespace quill {

void TimingSeries::append(double milliseconds) {
    if (!std::isfinite(milliseconds) || milliseconds < 0) return;
    // Stops at INT_MAX, because overflowing a signed int is undefined.
    if (observations < INT_MAX) ++observations;
    if (static_cast<int>(values.size()) < capacity) values.push_back(milliseconds);
}

TimingSeries::Summary TimingSeries::summary() const {
    // Sorts a copy, so values stays in arrival order.
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const int n = static_cast<int>(sorted.size());
    Summary s;
    s.observations = observations;
    s.retained = n;
    // The division by n and sorted.back() below need at least one sample; without any, the
    // optional statistics stay empty.
    if (n == 0) return s;
    double sum = 0;
    for (double v : sorted) sum += v;
    s.meanMilliseconds = sum / n;
    const auto percentile = [&](double q) {
        // Turns the rank into a zero-based index: for n = 10, q = 0.5 gives 5 - 1 = 4 and q = 0.95
        // gives 10 - 1 = 9.
        const int index = std::clamp(static_cast<int>(std::ceil(q * n)) - 1, 0, n - 1);
        return sorted[static_cast<std::size_t>(index)];
    };
    s.p50Milliseconds = percentile(0.5);
    s.p95Milliseconds = percentile(0.95);
    s.p99Milliseconds = percentile(0.99);
    s.maximumMilliseconds = sorted.back();
    // A sample of exactly 25 is not counted; one above 50 counts in both totals.
    s.intervalsOver25Milliseconds =
        static_cast<int>(std::count_if(sorted.begin(), sorted.end(), [](double v) { return v > 25; }));
    s.intervalsOver50Milliseconds =
        static_cast<int>(std::count_if(sorted.begin(), sorted.end(), [](double v) { return v > 50; }));
    return s;
}

nlohmann::json TimingSeries::Summary::toJson() const {
    nlohmann::json j = nlohmann::json::object();
    j["observations"] = observations;
    j["retained"] = retained;
    j["intervalsOver25Milliseconds"] = intervalsOver25Milliseconds;
    j["intervalsOver50Milliseconds"] = intervalsOver50Milliseconds;
    const auto put = [&](const char* key, const std::optional<double>& v) {
        if (v) j[key] = *v;
    };
    put("meanMilliseconds", meanMilliseconds);
    put("p50Milliseconds", p50Milliseconds);
    put("p95Milliseconds", p95Milliseconds);
    put("p99Milliseconds", p99Milliseconds);
    put("maximumMilliseconds", maximumMilliseconds);
    return j;
}

}  // namespace quill
