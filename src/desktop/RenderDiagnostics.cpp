/*
 * Records frame timing in phases that recordTick alone moves on: waiting until the Settings window
 * has been seen and is gone, a warm-up whose ticks are dropped, and a fixed measuring span.
 * recordStage and recordDraw add samples only while measuring() holds, so they depend on ticks
 * having set the start. The first tick past the span calls finish, which marks the recorder
 * finished, encodes the series and hands the text to the environment's writer. Without further
 * ticks the span does not end by itself.
 */
#include "desktop/RenderDiagnostics.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string_view>

namespace quill {

namespace {

std::string operatingSystemVersion() {
    utsname name{};
    if (::uname(&name) != 0) return "unknown";
    return std::string(name.sysname) + " " + name.release + " " + name.version;
}

// Starts from an object, so an empty map is written as {} and not as null, which a
// default-constructed json would give.
template <class Value>
nlohmann::json jsonMap(const std::map<std::string, Value>& map) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, value] : map) j[key] = value.toJson();
    return j;
}

}  // namespace

std::string formatUTC(std::int64_t secondsSinceEpoch) {
    const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm tm{};
    // gmtime_r gives null when the year does not fit in tm; the caller then gets an empty string.
    if (!::gmtime_r(&t, &tm)) return {};
    char text[32];
    // A four-digit year needs 20 characters, so 32 bytes leave room for a longer one. The returned
    // length, not a terminator, bounds the string.
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return std::string(text, n);
}

nlohmann::json RenderDiagnostics::Format::toJson() const {
    nlohmann::json j = nlohmann::json::object();
    j["logicalWidth"] = logicalWidth;
    j["logicalHeight"] = logicalHeight;
    j["backingScale"] = backingScale;
    j["bitmapBitsPerPixel"] = bitmapBitsPerPixel;
    j["bitmapBitsPerComponent"] = bitmapBitsPerComponent;
    // An optional value that is not set leaves its key out altogether; a reader must expect it to
    // be absent, not null.
    if (bitmapColorSpace) j["bitmapColorSpace"] = *bitmapColorSpace;
    if (windowDepthBitsPerPixel) j["windowDepthBitsPerPixel"] = *windowDepthBitsPerPixel;
    return j;
}

nlohmann::json RenderDiagnostics::Report::toJson() const {
    nlohmann::json j = nlohmann::json::object();
    j["version"] = version;
    j["build"] = build;
    j["processID"] = processID;
    j["osVersion"] = osVersion;
    j["startedUTC"] = startedUTC;
    j["measuredSeconds"] = measuredSeconds;
    j["scope"] = scope;
    j["displayTimelineIntervals"] = displayTimelineIntervals.toJson();
    j["callbackArrivalIntervals"] = callbackArrivalIntervals.toJson();
    j["tickWork"] = tickWork.toJson();
    j["drawing"] = jsonMap(drawing);
    j["stages"] = jsonMap(stages);
    j["formats"] = jsonMap(formats);
    return j;
}

// Null is tested first because a string_view must not be built from it. The match is exact:
// "true", "01" and "1 " all keep the recorder off.
bool RenderDiagnostics::switchedOn(const char* value) { return value != nullptr && std::string_view(value) == "1"; }

RenderDiagnostics::RenderDiagnostics(Environment environment) : environment_(std::move(environment)) {}

bool RenderDiagnostics::measuring(double now) const {
    if (finished_ || !start_) return false;
    const double elapsed = now - *start_;
    return elapsed >= warmup_ && elapsed < warmup_ + duration_;
}

void RenderDiagnostics::recordTick(double timestamp, double arrivalTimestamp, double elapsedMilliseconds) {
    if (finished_) return;
    const double now = environment_.uptime();
    if (!start_) {
        // The window is looked up only before the start. Opening Settings again later neither
        // stops nor restarts the recording.
        if (environment_.settingsWindowVisible()) {
            sawSettings_ = true;
            return;
        }
        if (!sawSettings_) return;
        // Settings was seen and is gone now: measuring starts with this frame.
        start_ = now;
        // The wall clock serves only as the label in the report; elapsed time comes from uptime,
        // which a change of the system's date does not disturb.
        const auto wall = std::chrono::system_clock::now().time_since_epoch();
        startedUTC_ = formatUTC(std::chrono::duration_cast<std::chrono::seconds>(wall).count());
    }
    const double elapsed = now - *start_;
    if (elapsed >= warmup_ + duration_) {
        // The time handed on leaves out the warm-up: a tick at 63.02 seconds reports 60.02. That
        // late tick is not itself recorded.
        finish(elapsed - warmup_);
        return;
    }
    if (elapsed < warmup_) {
        // With no previous values, the first measured tick only sets the baselines, and no
        // interval reaches back into the warm-up.
        previousTimestamp_.reset();
        previousArrival_.reset();
        return;
    }
    // A timestamp that is not a number is skipped, so it cannot block every later interval.
    if (std::isfinite(timestamp)) {
        // A repeated or backward timestamp adds no interval but still becomes the new baseline: 5,
        // 4, 6 seconds yields one interval of 2000 ms.
        if (previousTimestamp_ && timestamp > *previousTimestamp_)
            intervals_.append((timestamp - *previousTimestamp_) * 1000);
        previousTimestamp_ = timestamp;
    }
    if (std::isfinite(arrivalTimestamp)) {
        if (previousArrival_ && arrivalTimestamp > *previousArrival_)
            arrivals_.append((arrivalTimestamp - *previousArrival_) * 1000);
        previousArrival_ = arrivalTimestamp;
    }
    // Work time is kept even when both timestamps were skipped, so this series can hold more
    // samples than the interval series.
    ticks_.append(elapsedMilliseconds);
}

void RenderDiagnostics::recordStage(const std::string& name, double milliseconds) {
    if (finished_ || !start_) return;
    // The clock is read when the stage is reported, so work begun in the warm-up counts if its
    // report falls inside the span.
    if (!measuring(environment_.uptime())) return;
    // try_emplace makes a series at the first use of a name and finds the existing one afterwards.
    stages_.try_emplace(name, TimingSeries::defaultCapacity).first->second.append(milliseconds);
}

void RenderDiagnostics::recordDraw(const std::string& role, double elapsedMilliseconds, const Bitmap& context,
                                   Size size, double backingScale, std::optional<int> windowDepthBitsPerPixel) {
    if (finished_ || !start_) return;
    if (!measuring(environment_.uptime())) return;
    drawing_.try_emplace(role, TimingSeries::defaultCapacity).first->second.append(elapsedMilliseconds);
    // Only a role's first draw within the span describes its format; a later change of size or
    // scale does not show in the report.
    if (formats_.contains(role)) return;
    Format format;
    // The size is limited to 0...INT_MAX before the cast, since converting an out-of-range double
    // to int is undefined.
    format.logicalWidth = static_cast<int>(clampToInteger(size.width, 0, INT_MAX));
    format.logicalHeight = static_cast<int>(clampToInteger(size.height, 0, INT_MAX));
    format.backingScale = std::isfinite(backingScale) ? backingScale : 0;  // 0: not known
    format.bitmapBitsPerPixel = context.bitsPerPixel;
    format.bitmapBitsPerComponent = context.bitsPerComponent;
    if (context.colorSpace && !context.colorSpace->empty()) format.bitmapColorSpace = context.colorSpace;
    format.windowDepthBitsPerPixel = windowDepthBitsPerPixel;
    formats_.emplace(role, std::move(format));
}

std::optional<std::string> RenderDiagnostics::encodedReport(double measuredSeconds) const {
    Report report;
    report.version = QUILL_VERSION[0] ? QUILL_VERSION : "unknown";
    report.build = "unknown";  // builds carry no separate build number
    report.processID = static_cast<std::int32_t>(::getpid());
    report.osVersion = operatingSystemVersion();
    report.startedUTC = startedUTC_;
    // JSON has no NaN or infinity and the library would write null, so 0 keeps this field a
    // number.
    report.measuredSeconds = std::isfinite(measuredSeconds) ? measuredSeconds : 0;
    report.scope = scopeText;
    report.displayTimelineIntervals = intervals_.summary();
    report.callbackArrivalIntervals = arrivals_.summary();
    report.tickWork = ticks_.summary();
    for (const auto& [role, series] : drawing_) report.drawing[role] = series.summary();
    for (const auto& [name, series] : stages_) report.stages[name] = series.summary();
    report.formats = formats_;
    try {
        // The object's members are kept in sorted key order.
        return report.toJson().dump(2);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;  // a role or stage name that is not valid UTF-8
    }
}

void RenderDiagnostics::finish(double measuredSeconds) {
    finished_ = true;  // every hook returns at once from here on, whatever happens next
    auto bytes = encodedReport(measuredSeconds);
    if (!bytes) return;
    // A missing callback or an empty folder drops the report. There is no second try from
    // recordTick, because finished_ is already set.
    std::string folder = environment_.folder ? environment_.folder() : std::string();
    if (folder.empty() || !environment_.write) return;
    environment_.write(std::move(folder), std::move(*bytes));
}

}  // namespace quill
