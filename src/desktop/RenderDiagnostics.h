#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>

#include "desktop/TimingSeries.h"
#include "platform/core/Geometry.h"

namespace quill {

// A one-shot recorder of frame timing for quality checks. Once the Settings window has been seen
// and closed again it skips a warm-up, collects frame intervals, callback arrivals, frame work,
// canvas drawing and stage times for a fixed span, and writes one JSON report into a private
// folder. The frame loop and the canvases reach it only through `shared()`, which stays empty
// unless the process starts with QUILLMERE_RENDER_DIAGNOSTICS=1, so normally every hook is skipped.
class RenderDiagnostics final {
public:
    // The bitmap a canvas role draws into.
    struct Format {
        int logicalWidth = 0;
        int logicalHeight = 0;
        double backingScale = 1;
        int bitmapBitsPerPixel = 0;
        int bitmapBitsPerComponent = 0;
        std::optional<std::string> bitmapColorSpace;
        std::optional<int> windowDepthBitsPerPixel;
        bool operator==(const Format&) const = default;
        nlohmann::json toJson() const;
    };

    // What the drawing context says about its bitmap.
    struct Bitmap {
        int bitsPerPixel = 0;
        int bitsPerComponent = 0;
        std::optional<std::string> colorSpace;
    };

    struct Report {
        std::string version;
        std::string build;
        std::int32_t processID = 0;
        std::string osVersion;
        std::string startedUTC;
        double measuredSeconds = 0;
        std::string scope;
        TimingSeries::Summary displayTimelineIntervals;
        TimingSeries::Summary callbackArrivalIntervals;
        TimingSeries::Summary tickWork;
        std::map<std::string, TimingSeries::Summary> drawing;
        std::map<std::string, TimingSeries::Summary> stages;
        std::map<std::string, Format> formats;
        nlohmann::json toJson() const;
    };

    // What the recorder asks of its surroundings; the default is the running application.
    struct Environment {
        std::function<double()> uptime;               // seconds on the monotonic clock
        std::function<bool()> settingsWindowVisible;  // a visible window titled "Quillmere Settings"
        std::function<std::string()> folder;          // where the report goes; empty: nowhere
        std::function<void(std::string folder, std::string bytes)> write;  // may run later, elsewhere
    };

    static constexpr const char* reportName = "render-diagnostics.json";
    static constexpr const char* folderName = "Quillmere-QA";
    static constexpr const char* settingsTitle = "Quillmere Settings";
    static constexpr const char* scopeText =
        "First 60 wall-clock seconds after closing Settings plus 3-second warmup. Display timeline intervals, "
        "actual callback arrival intervals and CPU drawing wall times, not compositor FPS or GPU presentation. "
        "Statistics use bounded retained samples. No content, keys, titles or network telemetry.";

    static constexpr const char* switchName = "QUILLMERE_RENDER_DIAGNOSTICS";

    // The process's recorder: made at the first call when the switch's value is exactly "1",
    // else none, for the whole run. Main thread only. Defined by the application, with the
    // default constructor, since only it knows the running application's environment.
    static RenderDiagnostics* shared();
    // Whether a value of the switch turns the recorder on; unset (null) keeps it off.
    static bool switchedOn(const char* value);

    RenderDiagnostics();
    explicit RenderDiagnostics(Environment environment);

    // At the end of each frame: display-link timestamp (s), arrival uptime (s), the frame's work (ms).
    void recordTick(double timestamp, double arrivalTimestamp, double elapsedMilliseconds);
    void recordStage(const std::string& name, double milliseconds);
    void recordDraw(const std::string& role, double elapsedMilliseconds, const Bitmap& context, Size size,
                    double backingScale, std::optional<int> windowDepthBitsPerPixel);

    // Runs `body` and returns its result; the name is a label for the reader only.
    template <class Body>
    static decltype(auto) measure(const char* /*name*/, Body&& body) {
        return std::forward<Body>(body)();
    }

    // Builds the report and hands it to the writer; the recorder is finished afterwards.
    void finish(double measuredSeconds);

    // The report as written: pretty-printed with sorted keys. nullopt when it cannot be encoded.
    std::optional<std::string> encodedReport(double measuredSeconds) const;

    // The recorder's state, for the reader of a report and for tests.
    bool sawSettings() const { return sawSettings_; }
    std::optional<double> start() const { return start_; }
    bool finished() const { return finished_; }
    const TimingSeries& ticks() const { return ticks_; }
    const TimingSeries& intervals() const { return intervals_; }
    const TimingSeries& arrivals() const { return arrivals_; }
    const std::map<std::string, TimingSeries>& drawing() const { return drawing_; }
    const std::map<std::string, TimingSeries>& stages() const { return stages_; }
    const std::map<std::string, Format>& formats() const { return formats_; }

private:
    bool measuring(double now) const;

    double warmup_ = 3;     // seconds after the start that are not recorded
    double duration_ = 60;  // seconds recorded after the warm-up

    Environment environment_;
    bool sawSettings_ = false;
    std::optional<double> start_;
    std::optional<double> previousTimestamp_;
    std::optional<double> previousArrival_;
    bool finished_ = false;
    TimingSeries ticks_, intervals_, arrivals_;
    std::map<std::string, TimingSeries> drawing_, stages_;
    std::map<std::string, Format> formats_;
    std::string startedUTC_;
};

// ISO 8601 internet date and time in UTC, whole seconds: "2026-12-17T04:17:13Z".
std::string formatUTC(std::int64_t secondsSinceEpoch);

}  // namespace quill
