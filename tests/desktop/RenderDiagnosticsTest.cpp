/*
 * Drives the render recorder on a clock the tests move by hand and checks what it counts, when it
 * ends and what it hands over. A recorder waits until one frame has seen the Settings window open
 * and a later one finds it closed, skips three seconds, measures for sixty, then passes its JSON
 * report to the write callback once. The tests therefore run a frame after changing the window
 * state. The folder tests use a temporary directory to check modes, links and the choice of
 * location, and the last test joins both halves.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "desktop/RenderDiagnostics.h"
#include "desktop/RenderDiagnosticsFolder.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// A recorder on a hand-driven clock whose Settings window the test opens and closes.
struct Harness {
    double now = 1000;
    bool settingsVisible = false;
    std::vector<std::pair<std::string, std::string>> written;  // folder, bytes
    std::string folder = "/nowhere/Quillmere-QA";
    // Declared last so that the fields its callbacks read through `this` are built before it and
    // outlive it. A Harness must also stay where it was built: a copy's callbacks would still read
    // the first one's clock.
    RenderDiagnostics recorder{RenderDiagnostics::Environment{
        [this] { return now; }, [this] { return settingsVisible; }, [this] { return folder; },
        [this](std::string f, std::string bytes) { written.emplace_back(std::move(f), std::move(bytes)); }}};

    // One frame at the current time: display timestamp and arrival follow the clock.
    void frame(double workMs = 4) { recorder.recordTick(now, now, workMs); }

    // Settings opened and closed: measuring starts with the frame at `now`.
    void startMeasuring() {
        // Two frames are needed: the first lets the recorder see the window open, the second finds
        // it closed, and its time becomes start().
        settingsVisible = true;
        frame();
        settingsVisible = false;
        frame();
    }
};

const RenderDiagnostics::Bitmap argb{32, 8, std::string("sRGB")};

TEST(RenderDiagnostics, RecordsNothingUntilSettingsWasSeenAndClosed) {
    Harness h;
    // 200 half-second steps cover 100 seconds, more than warm-up and measuring together, so a
    // recorder that started by itself would have written a report by now.
    for (int i = 0; i < 200; ++i, h.now += 0.5) {
        h.frame();
        h.recorder.recordStage("pointer-held-update", 1);
        h.recorder.recordDraw("snow", 2, argb, {100, 50}, 2, 32);
    }
    EXPECT_FALSE(h.recorder.sawSettings());
    EXPECT_FALSE(h.recorder.start());
    EXPECT_EQ(h.recorder.ticks().observations, 0);
    EXPECT_TRUE(h.recorder.stages().empty());
    EXPECT_TRUE(h.recorder.drawing().empty());
    EXPECT_TRUE(h.written.empty());

    h.settingsVisible = true;
    h.frame();
    EXPECT_TRUE(h.recorder.sawSettings());
    EXPECT_FALSE(h.recorder.start());  // still open
}

TEST(RenderDiagnostics, SkipsTheWarmUpThenMeasuresForSixtySeconds) {
    Harness h;
    h.startMeasuring();
    // Warm-up therefore runs to 1003 and measuring to 1063.
    ASSERT_EQ(h.recorder.start(), 1000);

    h.now += 2.9;  // warm-up: nothing counts
    h.frame();
    h.recorder.recordStage("window-read-worker", 1);
    EXPECT_EQ(h.recorder.ticks().observations, 0);
    EXPECT_TRUE(h.recorder.stages().empty());

    // The warm-up limit is inclusive: a frame exactly 3 seconds after the start counts.
    h.now = 1003;  // the first measured frame has no previous one
    h.frame(5);
    EXPECT_EQ(h.recorder.ticks().values, std::vector<double>{5});
    EXPECT_EQ(h.recorder.intervals().observations, 0);

    h.now += 0.016;
    h.frame();
    EXPECT_EQ(h.recorder.intervals().values.size(), 1u);
    EXPECT_NEAR(h.recorder.intervals().values[0], 16, 1e-6);

    // A display timestamp that repeats or goes back adds no interval but becomes the previous one.
    h.now += 0.016;
    // The previous timestamp is 1003.016, so 1003.0 and 1002.5 both go back and add nothing.
    // 1002.52 is then compared with 1002.5, giving 20 ms; measured against the highest timestamp
    // so far it would add nothing either.
    h.recorder.recordTick(1003.0, h.now, 4);
    h.recorder.recordTick(1002.5, h.now + 0.01, 4);
    h.recorder.recordTick(1002.52, h.now + 0.02, 4);
    ASSERT_EQ(h.recorder.intervals().values.size(), 2u);
    EXPECT_NEAR(h.recorder.intervals().values[1], 20, 1e-6);
    // Arrival times rose across these five frames, so all four gaps between them count.
    EXPECT_EQ(h.recorder.arrivals().values.size(), 4u);

    h.recorder.recordStage("window-read-worker", 1.5);
    h.recorder.recordDraw("snow-0", 3, argb, {1919.9, 1080.2}, 2, 32);
    h.recorder.recordDraw("snow-0", 4, {24, 8, std::nullopt}, {10, 10}, 1, std::nullopt);  // format kept from first
    EXPECT_EQ(h.recorder.stages().at("window-read-worker").values, std::vector<double>{1.5});
    EXPECT_EQ(h.recorder.drawing().at("snow-0").observations, 2);
    const auto& format = h.recorder.formats().at("snow-0");
    // Sizes are cut to whole numbers, not rounded: 1919.9 becomes 1919.
    EXPECT_EQ(format.logicalWidth, 1919);
    EXPECT_EQ(format.logicalHeight, 1080);
    EXPECT_EQ(format.bitmapColorSpace, "sRGB");

    // Opening Settings again changes nothing once measuring has started.
    h.settingsVisible = true;
    h.now = 1062.9;
    h.frame();
    EXPECT_EQ(h.recorder.ticks().observations, 6);
    EXPECT_TRUE(h.written.empty());

    // The frame that finds the 60 seconds over ends the run without being counted, so the report
    // still has 6 ticks. Its measured time is the real span, 1063.25 - 1003 = 60.25.
    h.now = 1063.25;
    h.frame();
    EXPECT_TRUE(h.recorder.finished());
    ASSERT_EQ(h.written.size(), 1u);
    EXPECT_EQ(h.written[0].first, h.folder);
    const auto report = nlohmann::json::parse(h.written[0].second);
    EXPECT_DOUBLE_EQ(report.at("measuredSeconds").get<double>(), 60.25);
    EXPECT_EQ(report.at("tickWork").at("observations"), 6);

    // Finished for good: every hook returns at once.
    h.now += 1;
    h.frame();
    h.recorder.recordStage("window-read-worker", 1);
    EXPECT_EQ(h.recorder.ticks().observations, 6);
    EXPECT_EQ(h.recorder.stages().at("window-read-worker").observations, 1);
    EXPECT_EQ(h.written.size(), 1u);
}

// Encodes a report directly, with no frame after the warm-up, to show how empty series and missing
// format values are written.
TEST(RenderDiagnostics, ReportNamesEverySeriesAndLeavesOutWhatIsAbsent) {
    Harness h;
    h.startMeasuring();
    h.now += 3;
    h.recorder.recordDraw("settings-preview", 2, {32, 8, std::nullopt}, {0, 0}, std::nan(""), std::nullopt);
    h.recorder.recordStage("external-press-anchor", 0);
    const auto text = h.recorder.encodedReport(60.5);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\n  \""), std::string::npos);  // pretty-printed
    const auto j = nlohmann::json::parse(*text);
    EXPECT_EQ(j.at("version"), QUILL_VERSION);
    EXPECT_EQ(j.at("build"), "unknown");
    EXPECT_EQ(j.at("processID"), ::getpid());
    EXPECT_FALSE(j.at("osVersion").get<std::string>().empty());
    EXPECT_EQ(j.at("scope"), RenderDiagnostics::scopeText);
    EXPECT_EQ(j.at("startedUTC").get<std::string>().size(), 20u);
    // Nothing measured on the frame timeline: only the counts are written.
    EXPECT_EQ(j.at("displayTimelineIntervals"), nlohmann::json::parse(R"({"observations":0,"retained":0,
        "intervalsOver25Milliseconds":0,"intervalsOver50Milliseconds":0})"));
    // A duration of 0 is a real sample, so its maximum is written as 0 and not left out as for an
    // empty series.
    EXPECT_EQ(j.at("stages").at("external-press-anchor").at("maximumMilliseconds"), 0);
    const auto& format = j.at("formats").at("settings-preview");
    EXPECT_FALSE(format.contains("bitmapColorSpace"));
    EXPECT_FALSE(format.contains("windowDepthBitsPerPixel"));
    EXPECT_EQ(format.at("backingScale"), 0);  // not a number: written as unknown, never as null
    // Pins the number of top-level keys, so a key added to or dropped from the report must be
    // matched here.
    EXPECT_EQ(j.size(), 13u);
}

// The JSON library refuses to encode text that is not valid UTF-8, where the byte 0xff never
// occurs. The run must still end as finished, with no exception leaving the frame hook.
TEST(RenderDiagnostics, DropsAReportThatCannotBeEncoded) {
    Harness h;
    h.startMeasuring();
    h.now += 3;
    h.recorder.recordStage("bad\xff", 1);
    h.now += 60;
    h.frame();
    EXPECT_TRUE(h.recorder.finished());
    EXPECT_TRUE(h.written.empty());
}

// Only the exact value "1" turns the recorder on.
TEST(RenderDiagnostics, SwitchedOnOnlyByOne) {
    struct Case {
        const char* value;
        bool on;
    };
    // The null case stands for an unset variable. The padded values would pass if the text were
    // trimmed, and 11 if only its start were compared.
    for (const Case c : {Case{nullptr, false}, Case{"", false}, Case{"0", false}, Case{"1", true}, Case{" 1", false},
                         Case{"1 ", false}, Case{"yes", false}, Case{"true", false}, Case{"11", false}}) {
        EXPECT_EQ(RenderDiagnostics::switchedOn(c.value), c.on) << (c.value ? c.value : "unset");
    }
}

// A second run of the body would return 14 and leave the count at 2.
TEST(RenderDiagnostics, MeasureOnlyRunsItsBody) {
    int runs = 0;
    EXPECT_EQ(RenderDiagnostics::measure("simulation", [&] { return ++runs * 7; }), 7);
    EXPECT_EQ(runs, 1);
}

TEST(RenderDiagnosticsUTC, FormatsInternetDateAndTime) {
    EXPECT_EQ(formatUTC(0), "1970-01-01T00:00:00Z");
    // 1797481033 is 20804 whole days, which lead to 17 December 2026, plus 15433 seconds, or
    // 04:17:13.
    EXPECT_EQ(formatUTC(1'797'481'033), "2026-12-17T04:17:13Z");
}

// Gives each test a fresh directory, so that links, modes and leftovers of one cannot affect
// another.
class ReportFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the six X characters within the buffer itself, so the string must be
        // writable and is read back only afterwards.
        std::string pattern = (fs::temp_directory_path() / "quill-diagnostics-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override {
        // With an error code, a failed removal is ignored instead of thrown out of the teardown.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string path(const char* name) const { return (root / name).string(); }
    static std::string read(const std::string& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Uses lstat so that a link is not followed, and masks off the file type. If lstat fails, st
    // stays zeroed and the result is 0, which matches no expected mode.
    static unsigned mode(const std::string& p) {
        struct stat st {};
        ::lstat(p.c_str(), &st);
        return st.st_mode & 07777;
    }
    fs::path root;
};

// Missing parents become as private as the folder itself. After the second write a temporary file
// left behind would raise the entry count to 2.
TEST_F(ReportFolder, IsCreatedPrivateAndReplacedWhole) {
    const std::string folder = path("cache/sub/Quillmere-QA");
    ASSERT_TRUE(RenderDiagnosticsFolder::write(folder, "render-diagnostics.json", "{\"a\":1}"));
    EXPECT_EQ(mode(folder), 0700u);
    EXPECT_EQ(mode(path("cache")), 0700u);
    EXPECT_EQ(mode(folder + "/render-diagnostics.json"), 0600u);
    ASSERT_TRUE(RenderDiagnosticsFolder::write(folder, "render-diagnostics.json", "{\"b\":2}"));
    EXPECT_EQ(read(folder + "/render-diagnostics.json"), "{\"b\":2}");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);  // no temporary left
}

TEST_F(ReportFolder, RefusesASymbolicLinkOrAFolderOthersCanEnter) {
    const std::string target = path("elsewhere");
    // The target gets mode 0700 so that the link, not the permissions behind it, is what gets
    // refused.
    fs::create_directory(target);
    ::chmod(target.c_str(), 0700);
    fs::create_directory_symlink(target, path("Quillmere-QA"));
    EXPECT_FALSE(RenderDiagnosticsFolder::write(path("Quillmere-QA"), "render-diagnostics.json", "{}"));
    EXPECT_TRUE(fs::is_empty(target));

    const std::string open = path("open/Quillmere-QA");
    // Mode 0755 lets others list and enter the folder, so the write is refused and leaves nothing
    // in it.
    fs::create_directories(open);
    ::chmod(open.c_str(), 0755);
    EXPECT_FALSE(RenderDiagnosticsFolder::write(open, "render-diagnostics.json", "{}"));
    EXPECT_TRUE(fs::is_empty(open));

    // A symbolic link in the report's place is replaced, never written through.
    const std::string folder = path("mine/Quillmere-QA");
    ASSERT_TRUE(RenderDiagnosticsFolder::write(folder, "x", ""));
    const std::string victim = path("victim.txt");
    std::ofstream(victim) << "keep";
    fs::create_symlink(victim, folder + "/render-diagnostics.json");
    ASSERT_TRUE(RenderDiagnosticsFolder::write(folder, "render-diagnostics.json", "{}"));
    EXPECT_EQ(read(victim), "keep");
    EXPECT_FALSE(fs::is_symlink(folder + "/render-diagnostics.json"));

    const std::string file = path("plain");
    std::ofstream(file) << "";
    EXPECT_FALSE(RenderDiagnosticsFolder::write(file, "render-diagnostics.json", "{}"));
    EXPECT_FALSE(RenderDiagnosticsFolder::write("relative/Quillmere-QA", "render-diagnostics.json", "{}"));
}

TEST_F(ReportFolder, LivesUnderTheRuntimeFolderElseTheCache) {
    const auto restore = [](const char* name, const char* old) { old ? ::setenv(name, old, 1) : ::unsetenv(name); };
    // Copied into strings because setenv and unsetenv may invalidate the pointers getenv returned.
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    const std::string cache = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_RUNTIME_DIR", "/run/user/1000/", 1);
    // The checks before the restore calls are EXPECT, since a failed ASSERT would return early and
    // leave the changed environment to later tests.
    EXPECT_EQ(RenderDiagnosticsFolder::location(), "/run/user/1000/Quillmere-QA");
    ::setenv("XDG_RUNTIME_DIR", "relative", 1);
    ::setenv("XDG_CACHE_HOME", "/home/me/.cache", 1);
    EXPECT_EQ(RenderDiagnosticsFolder::location(), "/home/me/.cache/Quillmere-QA");
    ::unsetenv("XDG_RUNTIME_DIR");
    ::unsetenv("XDG_CACHE_HOME");
    ::setenv("HOME", "/home/me", 1);
    EXPECT_EQ(RenderDiagnosticsFolder::location(), "/home/me/.cache/Quillmere-QA");
    restore("XDG_RUNTIME_DIR", runtime.empty() ? nullptr : runtime.c_str());
    restore("XDG_CACHE_HOME", cache.empty() ? nullptr : cache.c_str());
    restore("HOME", home.empty() ? nullptr : home.c_str());
}

// Runs a recorder of its own whose callback writes to disk; the harness supplies just the clock,
// the window state and the folder.
TEST_F(ReportFolder, AFinishedRecorderWritesItsReportThere) {
    Harness h;
    h.folder = path("run/Quillmere-QA");
    RenderDiagnostics recorder(RenderDiagnostics::Environment{
        [&] { return h.now; }, [&] { return h.settingsVisible; }, [&] { return h.folder; },
        [](std::string folder, std::string bytes) {
            RenderDiagnosticsFolder::write(folder, RenderDiagnostics::reportName, bytes);
        }});
    h.settingsVisible = true;
    recorder.recordTick(h.now, h.now, 1);
    h.settingsVisible = false;
    recorder.recordTick(h.now, h.now, 1);
    // 3841 frames at 60 per second last 64 seconds, one more than warm-up and measuring together,
    // so the run ends inside the loop.
    for (int i = 0; i <= 64 * 60; ++i, h.now += 1.0 / 60) {
        recorder.recordTick(h.now, h.now + 0.001, 2);
        recorder.recordDraw("snow-0", 3, argb, {800, 600}, 1, 32);
    }
    ASSERT_TRUE(recorder.finished());
    const auto j = nlohmann::json::parse(read(h.folder + "/render-diagnostics.json"));
    // A draw follows each tick, and the tick that ends the run is not counted and has already
    // written the report, so both counts agree. They come to about 60 * 60 = 3600; repeated adding
    // of 1/60 gathers rounding errors that can move a frame across either limit, hence the margin
    // of 2.
    EXPECT_EQ(j.at("tickWork").at("observations"), j.at("drawing").at("snow-0").at("observations"));
    EXPECT_NEAR(j.at("tickWork").at("observations").get<int>(), 3600, 2);
    EXPECT_NEAR(j.at("displayTimelineIntervals").at("p50Milliseconds").get<double>(), 1000.0 / 60, 1e-6);
    EXPECT_EQ(j.at("formats").at("snow-0").at("windowDepthBitsPerPixel"), 32);
    EXPECT_EQ(j.at("formats").at("snow-0").at("logicalWidth"), 800);
}

}  // namespace
}  // namespace quill
