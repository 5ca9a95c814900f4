/*
 * Exercises FileDefaults against real files, links and folders. A typical test changes values
 * through one store and opens another on the same path, so it checks what reached the disk and not
 * what the first store remembers. Without a scheduler a setter tries to write before it returns;
 * with one, the write waits for the scheduled job, a flush or the destructor. The folder is then
 * searched for leftovers, which are either temporary files or damaged files kept aside.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "platform/core/FileDefaults.h"

using namespace quill;
namespace fs = std::filesystem;

namespace {

// GoogleTest builds a new fixture object for each test, so every test gets its own root and no
// file carries over.
class FileDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern must be writable and root
        // can be taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "quill-defaults-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // These are just paths: nothing below root exists yet, so a test can see whether the store
        // creates its folders.
        folder = root / "config" / "quillmere";
        file = folder / "defaults.json";
    }
    void TearDown() override { fs::remove_all(root); }

    // A file that cannot be opened reads as an empty string.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void writeFile(const std::string& bytes) {
        fs::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before a store opens it.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // Every file in the folder other than defaults.json.
    std::vector<fs::path> others() const {
        std::vector<fs::path> out;
        // The iterator throws when the folder is missing and promises no order, so callers need
        // the folder to exist and sort before they compare names.
        for (const auto& e : fs::directory_iterator(folder)) {
            if (e.path() != file) out.push_back(e.path());
        }
        return out;
    }

    fs::path root, folder, file;
};

std::uint32_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permission bits, including setuid, setgid
    // and sticky.
    return st.st_mode & 07777;
}

}  // namespace

TEST_F(FileDefaultsTest, EveryValueKindRoundTrips) {
    // Covers an empty string, text beyond ASCII and the characters that JSON has to escape.
    const std::vector<std::string> words = {"a", "", "Schnee \xE2\x9D\x84", "quote \" and \\ and \n"};
    {
        // The scope ends this store before the next one opens the file.
        FileDefaults d(file);
        d.setBool("bool", true);
        d.setBool("false", false);
        d.setInteger("int", -42);
        // Both limits lie far beyond 2^53, so a detour through double could not keep every integer
        // of this size exact.
        d.setInteger("min", INT64_MIN);
        d.setInteger("max", INT64_MAX);
        d.setDouble("double", 0.1);
        // The smallest positive double; together with the largest magnitude below it shows that
        // number text keeps full precision at both ends.
        d.setDouble("tiny", 5e-324);
        d.setDouble("huge", -1.7976931348623157e308);
        d.setString("string", "Flurries \xE2\x98\x83");
        d.setStringArray("array", words);
        d.setStringArray("empty", {});
        d.setData("data", R"({"intensity":0.55,"nested":[1,{"x":null}]})");
        d.setString("gone", "x");
        d.remove("gone");
        EXPECT_FALSE(d.hasPendingChanges());  // no scheduler: written at once
    }
    FileDefaults d(file);
    EXPECT_EQ(d.boolValue("bool"), true);
    EXPECT_EQ(d.boolValue("false"), false);
    EXPECT_EQ(d.integerValue("int"), -42);
    EXPECT_EQ(d.integerValue("min"), INT64_MIN);
    EXPECT_EQ(d.integerValue("max"), INT64_MAX);
    EXPECT_EQ(d.doubleValue("double"), 0.1);
    EXPECT_EQ(d.doubleValue("tiny"), 5e-324);
    EXPECT_EQ(d.doubleValue("huge"), -1.7976931348623157e308);
    EXPECT_EQ(d.stringValue("string"), "Flurries \xE2\x98\x83");
    EXPECT_EQ(d.stringArray("array"), words);
    // An empty array is a stored value and must come back as present, unlike a missing key.
    EXPECT_EQ(d.stringArray("empty"), std::vector<std::string>{});
    EXPECT_EQ(d.data("data"), R"({"intensity":0.55,"nested":[1,{"x":null}]})");
    EXPECT_FALSE(d.contains("gone"));
    EXPECT_EQ(d.keptAside(), std::nullopt);

    // The store had to create both folder levels, and each is closed to everyone but the owner.
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(root / "config"), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_TRUE(others().empty());  // no temporary file left behind
}

TEST_F(FileDefaultsTest, MissingFileStartsEmptyAndWritesNothing) {
    {
        FileDefaults d(file);
        EXPECT_FALSE(d.contains("anything"));
        // Neither this flush nor the destructor may create the folder when nothing has changed.
        d.flush();
    }
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(FileDefaultsTest, UnusableFileIsKeptAsideAndStoreStartsEmpty) {
    // The text around the value adds nine bytes, so the file is just over the limit though its
    // JSON is valid.
    const std::string big = "{\"k\": \"" + std::string(FileDefaults::kMaxFileSize, 'x') + "\"}";
    // Here the object itself is tiny and eight bytes of the total exceed the limit, so the size of
    // the file counts, not that of its content.
    const std::string padded = "{\"k\": 1}" + std::string(FileDefaults::kMaxFileSize, ' ');
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The case with a NUL passes its length, 8 + 1 + 4 = 13, because a string built from the bare
    // literal would stop at the NUL.
    const Case cases[] = {
        {"truncated", R"({"snow-options-v1": "{\"intensity\": 0.4", "x": tr)"},
        {"not json", "intensity=0.4\n"},
        {"empty", ""},
        {"array", R"([{"snow-options-v1": "{}"}])"},
        {"string", R"("defaults")"},
        {"too large", big},
        {"too large with spaces", padded},
        {"too deep", std::string(100, '[') + std::string(100, ']')},
        {"invalid utf-8", "{\"k\": \"\xFF\"}"},
        {"nul inside", std::string("{\"k\": 1}\0junk", 13)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a folder; otherwise copies from earlier cases would upset the
        // count of one below.
        fs::remove_all(folder);
        writeFile(c.bytes);
        {
            FileDefaults d(file);
            EXPECT_FALSE(d.contains("k"));
            // The truncated case has this key complete before the damage, yet nothing is salvaged
            // from a file that fails to parse.
            EXPECT_FALSE(d.contains("snow-options-v1"));
            ASSERT_TRUE(d.keptAside().has_value());
            EXPECT_EQ(d.keptAside()->parent_path(), folder);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(d.keptAside()->filename().string().rfind("defaults.json.bad-", 0), 0u);
            EXPECT_EQ(read(*d.keptAside()), c.bytes);
            // The damaged file was moved, not copied, which frees the path for the write that
            // follows.
            EXPECT_FALSE(fs::exists(file));
            d.setBool("fresh", true);
        }
        // A second start finds a good file, so it reports nothing kept aside and leaves the
        // earlier copy where it is.
        FileDefaults again(file);
        EXPECT_EQ(again.boolValue("fresh"), true);
        EXPECT_EQ(again.keptAside(), std::nullopt);
        ASSERT_EQ(others().size(), 1u);
        EXPECT_EQ(read(others()[0]), c.bytes);
    }
}

TEST_F(FileDefaultsTest, SecondBadFileOfTheSameSecondGetsItsOwnName) {
    writeFile("one");
    FileDefaults first(file);
    // Loading the first store moved the file away, so this creates a new one. Stamps in the names
    // resolve to whole seconds, and the second copy must not replace the first.
    writeFile("two");
    FileDefaults second(file);
    ASSERT_TRUE(first.keptAside() && second.keptAside());
    EXPECT_NE(*first.keptAside(), *second.keptAside());
    EXPECT_EQ(read(*first.keptAside()), "one");
    EXPECT_EQ(read(*second.keptAside()), "two");
}

TEST_F(FileDefaultsTest, NonRegularFileIsKeptAsideWithoutBlocking) {
    fs::create_directories(folder);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);  // opening it for reading must not wait for a writer
    FileDefaults d(file);
    ASSERT_TRUE(d.keptAside().has_value());
    // The pipe itself was renamed; nothing tried to read its content.
    EXPECT_TRUE(fs::is_fifo(*d.keptAside()));
    d.setInteger("n", 3);
    EXPECT_EQ(FileDefaults(file).integerValue("n"), 3);
}

TEST_F(FileDefaultsTest, UnreadableFileIsLeftAloneAndNotOverwritten) {
    fs::create_directories(folder);
    fs::create_symlink("defaults.json", file);  // a loop: opening it fails
    FileDefaults d(file);
    EXPECT_FALSE(d.writesEnabled());
    EXPECT_EQ(d.keptAside(), std::nullopt);
    // The store still serves values for this session, although none of them will reach the disk.
    d.setBool("in memory", true);
    EXPECT_EQ(d.boolValue("in memory"), true);
    d.flush();
    // A flush that replaced the link with a regular file would fail here.
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_TRUE(others().empty());
}

TEST_F(FileDefaultsTest, WrongKindUnderAKnownKeyReadsAsAbsentAndIsNotKeptAside) {
    // The file is a valid object, so a value of an unexpected kind is a matter for the getter and
    // not a reason to move the file.
    writeFile(R"({"snow-options-v1": 5, "snow-dock-ax-opt-in": "yes", "later-version": {"a": [1, 2]}})");
    {
        FileDefaults d(file);
        EXPECT_EQ(d.keptAside(), std::nullopt);
        EXPECT_EQ(d.data("snow-options-v1"), std::nullopt);
        EXPECT_EQ(d.boolValue("snow-dock-ax-opt-in"), std::nullopt);
        // Changing an unrelated key rewrites the whole file, which is what puts the other values
        // at risk.
        d.setBool("other", true);
    }
    // Values this version does not understand survive a write.
    FileDefaults d(file);
    EXPECT_EQ(d.integerValue("snow-options-v1"), 5);
    EXPECT_EQ(d.stringValue("snow-dock-ax-opt-in"), "yes");
    EXPECT_TRUE(d.contains("later-version"));
    EXPECT_EQ(d.boolValue("other"), true);
}

TEST_F(FileDefaultsTest, FailedWriteAtAnyStepLeavesThePreviousFileIntact) {
    {
        FileDefaults d(file);
        d.setString("kept", "old");
    }
    const std::string before = read(file);
    for (auto failing :
         {FileDefaults::WriteStep::write, FileDefaults::WriteStep::sync, FileDefaults::WriteStep::rename}) {
        SCOPED_TRACE(static_cast<int>(failing));
        FileDefaults d(file);
        // The hook is asked about each step, and answering false makes that step fail.
        d.setWriteHook([failing](FileDefaults::WriteStep step) { return step != failing; });
        d.setString("kept", "new");
        EXPECT_TRUE(d.hasPendingChanges());
        // A failed write reports false and keeps the change pending, so a later attempt still has
        // it.
        EXPECT_FALSE(d.writeNow());
        EXPECT_EQ(read(file), before);
        EXPECT_TRUE(others().empty());  // the temporary file is removed
        EXPECT_EQ(FileDefaults(file).stringValue("kept"), "old");
        d.setWriteHook({});  // the change is still pending; the next flush writes it
        d.flush();
        EXPECT_FALSE(d.hasPendingChanges());
        EXPECT_EQ(FileDefaults(file).stringValue("kept"), "new");
        // With the hook gone this is written at once and restores the content held in `before` for
        // the next round.
        d.setString("kept", "old");
    }
}

TEST_F(FileDefaultsTest, CrashBeforeRenameLeavesThePreviousFile) {
    {
        FileDefaults d(file);
        d.setInteger("count", 1);
    }
    const std::string before = read(file);
    // The statement runs in a child process, so its exit leaves this process and its stores alone.
    EXPECT_EXIT(
        {
            FileDefaults d(file);
            d.setWriteHook([](FileDefaults::WriteStep step) {
                // _Exit skips destructors, so the store gets no chance to write again on its way
                // out, just as in a real crash.
                if (step == FileDefaults::WriteStep::rename) std::_Exit(7);
                return true;
            });
            d.setInteger("count", 2);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(read(file), before);
    EXPECT_EQ(FileDefaults(file).integerValue("count"), 1);
}

TEST_F(FileDefaultsTest, WritesAreCoalescedThroughTheScheduler) {
    std::vector<std::function<void()>> jobs;
    // Jobs are collected and not run, so the test decides when the timer fires. The list is
    // declared before the store because it must outlive it.
    auto scheduler = [&jobs](std::function<void()> job) { jobs.push_back(std::move(job)); };
    {
        FileDefaults d(file, scheduler);
        for (int i = 0; i < 50; ++i) d.setInteger("slider", i);
        // The first change schedules a job, and the other 49 find it already waiting.
        EXPECT_EQ(jobs.size(), 1u);
        EXPECT_FALSE(fs::exists(file));
        // The job writes the values as they are when it runs, hence 49 and not the 0 that caused
        // it to be scheduled.
        jobs[0]();
        EXPECT_EQ(FileDefaults(file).integerValue("slider"), 49);
        d.setInteger("slider", 50);
        // Once a job has run, the next change has to schedule a new one, or it would wait for the
        // flush at quit.
        ASSERT_EQ(jobs.size(), 2u);
        d.flush();  // at quit: pending changes are written before the timer fires
        EXPECT_EQ(FileDefaults(file).integerValue("slider"), 50);
        jobs[1]();  // nothing left to write
        d.setInteger("slider", 51);
    }
    // Destroying the store wrote its last change; a job that fires afterwards does nothing.
    EXPECT_EQ(FileDefaults(file).integerValue("slider"), 51);
    ASSERT_EQ(jobs.size(), 3u);
    // The store is gone by now, so the job must notice that without touching it.
    jobs[2]();
}

TEST_F(FileDefaultsTest, InvalidUtf8IsReplacedNotThrown) {
    {
        FileDefaults d(file);
        // Each bad byte becomes one U+FFFD, which is EF BF BD in UTF-8, so FF FE turns into two of
        // them.
        EXPECT_NO_THROW(d.setString("name", "ok \xFF\xFE end"));
        // C3 starts a two-byte character whose second byte is absent, and it yields a single
        // replacement.
        EXPECT_NO_THROW(d.setStringArray("list", {"\xC3"}));
        EXPECT_NO_THROW(d.setBool("key \xFF", true));
        EXPECT_FALSE(d.hasPendingChanges());
    }
    FileDefaults d(file);
    EXPECT_EQ(d.keptAside(), std::nullopt);
    EXPECT_EQ(d.stringValue("name"), "ok \xEF\xBF\xBD\xEF\xBF\xBD end");
    EXPECT_EQ(d.stringArray("list"), std::vector<std::string>{"\xEF\xBF\xBD"});
    // Keys are repaired in the same way, so after a reload the value is found under the repaired
    // name.
    EXPECT_EQ(d.boolValue("key \xEF\xBF\xBD"), true);
}

TEST_F(FileDefaultsTest, ValuesPastTheSizeLimitAreNotWritten) {
    FileDefaults d(file);
    d.setString("small", "kept");
    const std::string before = read(file);
    // The value alone is as long as the limit, so with its key and quotes the file would be too
    // large to load again.
    d.setData("huge", std::string(FileDefaults::kMaxFileSize, 'x'));
    EXPECT_TRUE(d.hasPendingChanges());
    EXPECT_EQ(read(file), before);  // the next start can still read the file
    // Removing the value brings the text back under the limit, and the write made by this change
    // clears the pending state.
    d.remove("huge");
    EXPECT_FALSE(d.hasPendingChanges());
}

TEST_F(FileDefaultsTest, StandardPathFollowsTheEnvironment) {
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copies are needed because setenv may invalidate what getenv returned. After this the
    // pointers serve just to tell unset from empty.
    const std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";

    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(FileDefaults::standardPath(), fs::path("/tmp/cfg/quillmere/defaults.json"));
    ::setenv("HOME", "/home/snow", 1);
    ::setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // not absolute: ignored
    EXPECT_EQ(FileDefaults::standardPath(), fs::path("/home/snow/.config/quillmere/defaults.json"));
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(FileDefaults::standardPath(), fs::path("/home/snow/.config/quillmere/defaults.json"));

    // The environment belongs to the whole process, so a variable that was unset must be unset
    // again and not left empty for later tests.
    savedXdg ? ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

TEST(FileDefaultsText, LoadTextAcceptsOnlyAnObject) {
    FileDefaults d("");
    EXPECT_TRUE(d.loadText(R"({"a": true, "b": [1]})"));
    EXPECT_EQ(d.boolValue("a"), true);
    EXPECT_FALSE(d.loadText("[1]"));
    // A refused text also clears what was loaded before; the store does not fall back to the old
    // values.
    EXPECT_FALSE(d.contains("a"));
    // The output of an empty store must itself be accepted as an object.
    EXPECT_TRUE(d.loadText(d.serialized()));
    EXPECT_EQ(FileDefaults::decode(R"({"x": 1})")->size(), 1u);
    EXPECT_FALSE(FileDefaults::decode("{").has_value());
}

TEST_F(FileDefaultsTest, SymlinkedFileIsWrittenThroughToItsTarget) {
    // A dotfile manager's layout: the real file elsewhere, a relative link in the config folder.
    const fs::path dotfiles = root / "dotfiles" / "quillmere";
    fs::create_directories(dotfiles);
    fs::create_directories(folder);
    std::ofstream(dotfiles / "defaults.json") << R"({"kept": 1})";
    // A relative link is resolved from the folder that holds it, so it reads
    // ../../dotfiles/quillmere/defaults.json whatever the working directory is.
    fs::create_symlink(fs::relative(dotfiles / "defaults.json", folder), file);
    {
        FileDefaults d(file);
        EXPECT_EQ(d.integerValue("kept"), 1);
        d.setInteger("added", 2);
    }
    // Renaming onto the configured path would have replaced the link with a regular file and left
    // the real one stale.
    ASSERT_TRUE(fs::is_symlink(file));
    EXPECT_TRUE(others().empty());
    FileDefaults again(file);
    EXPECT_EQ(again.integerValue("kept"), 1);
    EXPECT_EQ(again.integerValue("added"), 2);
    // The temporary file lived beside the target, so the rename never crossed a folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dotfiles), fs::directory_iterator()), 1);
}

TEST_F(FileDefaultsTest, DanglingLinkCreatesItsTarget) {
    fs::create_directories(folder);
    // The parent folder is missing as well, so the store has to create it before it can write.
    const fs::path target = root / "elsewhere" / "defaults.json";
    fs::create_symlink(target, file);
    {
        FileDefaults d(file);
        // A link to nothing counts as a missing file, unlike a link loop, which turns writing off.
        EXPECT_TRUE(d.writesEnabled());
        EXPECT_EQ(d.keptAside(), std::nullopt);
        d.setBool("created", true);
    }
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(FileDefaults(target).boolValue("created"), true);
}

TEST_F(FileDefaultsTest, UnusableLinkedFileIsKeptAsideBesideItsTarget) {
    const fs::path target = root / "dotfiles" / "defaults.json";
    fs::create_directories(target.parent_path());
    fs::create_directories(folder);
    std::ofstream(target) << "not json";
    fs::create_symlink(target, file);
    FileDefaults d(file);
    ASSERT_TRUE(d.keptAside());
    // The damaged file is renamed within its own folder, and the link stays in place to lead the
    // next write to the same target.
    EXPECT_EQ(d.keptAside()->parent_path(), target.parent_path());
    EXPECT_EQ(read(*d.keptAside()), "not json");
    d.setBool("fresh", true);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(FileDefaults(target).boolValue("fresh"), true);
}

TEST_F(FileDefaultsTest, LinkToAFolderIsLeftAlone) {
    const fs::path dotfiles = root / "dotfiles";
    fs::create_directories(dotfiles / "inside");
    fs::create_directories(folder);
    fs::create_symlink(dotfiles, file);
    FileDefaults d(file);
    EXPECT_EQ(d.keptAside(), std::nullopt);
    EXPECT_FALSE(d.writesEnabled());
    // Writing is off, so this must neither replace the link nor disturb the folder behind it.
    d.setBool("x", true);
    EXPECT_TRUE(fs::is_directory(dotfiles / "inside"));
    EXPECT_TRUE(fs::is_symlink(file));
}

TEST_F(FileDefaultsTest, StaleTemporaryFilesOfOursAreRemovedAtLoad) {
    writeFile(R"({"a": 1})");
    // A temporary file is recognised by the file's name, a dot and exactly six letters or digits.
    for (const char* name : {"defaults.json.AbC123", "defaults.json.zzzzzz"}) std::ofstream(folder / name) << "{";
    // Not ours: other names, a folder, a link (whose target must survive).
    const std::vector<std::string> foreign = {"defaults.json.bad-20261217T101010Z", "defaults.json.ABCDEFG",
                                              "defaults.json.AB-DEF", "other.json.AbC123", "defaults.json.dir123"};
    for (const auto& name : foreign) {
        // This name has the shape of a temporary file, so being a folder is what spares it.
        if (name.ends_with("dir123")) {
            fs::create_directory(folder / name);
        } else {
            std::ofstream(folder / name) << "x";
        }
    }
    std::ofstream(root / "precious") << "x";
    // The suffix has the right six characters, so it is being a link that keeps this entry.
    fs::create_symlink(root / "precious", folder / "defaults.json.Link00");

    FileDefaults d(file);
    EXPECT_EQ(d.integerValue("a"), 1);
    std::vector<std::string> left;
    for (const auto& p : others()) left.push_back(p.filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = foreign;
    expected.push_back("defaults.json.Link00");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(fs::exists(root / "precious"));
}

TEST_F(FileDefaultsTest, OnlyTheNewestKeptAsideFilesStay) {
    // The expected list below skips a fixed number of names, which is right only for a limit of
    // five.
    ASSERT_EQ(FileDefaults::kKeptAsideLimit, 5u);
    const auto names = [&] {
        std::vector<std::string> out;
        for (const auto& p : others()) out.push_back(p.filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    // Numbered ones of the same second count by number, not by text ("-10" after "-9").
    writeFile(R"({"a": 1})");
    // Listed oldest first: the stamp decides, then the number, and a name without a number comes
    // before -2. Compared as text, -10 and -11 would sort before -2 and the wrong files would go.
    const std::vector<std::string> ours = {
        "defaults.json.bad-20251224T080000Z",    "defaults.json.bad-20261201T120000Z",
        "defaults.json.bad-20261201T120000Z-2",  "defaults.json.bad-20261201T120000Z-9",
        "defaults.json.bad-20261201T120000Z-10", "defaults.json.bad-20261201T120000Z-11",
        "defaults.json.bad-20261216T235959Z",    "defaults.json.bad-20261217T000000Z",
    };
    for (const auto& name : ours) std::ofstream(folder / name) << name;
    // Not ours: other shapes of name, another file's, a folder, a link (whose target must survive).
    const std::vector<std::string> foreign = {
        "defaults.json.bad-2019",
        "defaults.json.bad-20190101T000000Z.txt",
        "defaults.json.bad-20190101T000000Z-0",
        "defaults.json.bad-20190101T0000Z",
        "other.json.bad-20190101T000000Z",
    };
    for (const auto& name : foreign) std::ofstream(folder / name) << "x";
    // This and the link below carry the oldest stamps of all, so they would be the first to go if
    // folders and links were counted.
    fs::create_directory(folder / "defaults.json.bad-20180101T000000Z");
    std::ofstream(root / "precious") << "x";
    fs::create_symlink(root / "precious", folder / "defaults.json.bad-20170101T000000Z");

    // The file is good and nothing new is kept aside, so the old copies are thinned out by loading
    // alone.
    FileDefaults d(file);
    EXPECT_EQ(d.integerValue("a"), 1);
    std::vector<std::string> expected = foreign;
    // Eight copies less the five that stay leaves three to drop from the front.
    expected.insert(expected.end(), ours.begin() + 3, ours.end());
    expected.push_back("defaults.json.bad-20180101T000000Z");
    expected.push_back("defaults.json.bad-20170101T000000Z");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
    EXPECT_TRUE(fs::exists(root / "precious"));
}

TEST_F(FileDefaultsTest, FileKeptAsideNowStaysWhateverTheClockSaid) {
    fs::remove_all(folder);
    writeFile("damaged");
    // Earlier copies stamped by a clock that ran ahead.
    for (int day = 1; day <= 6; ++day)
        std::ofstream(folder / ("defaults.json.bad-2099010" + std::to_string(day) + "T000000Z")) << day;
    // The new copy gets today's stamp, which sorts before all six from 2099, so going by names
    // alone would delete the file just saved.
    FileDefaults d(file);
    ASSERT_TRUE(d.keptAside());
    EXPECT_EQ(read(*d.keptAside()), "damaged");
    EXPECT_FALSE(fs::exists(folder / "defaults.json.bad-20990101T000000Z"));
    EXPECT_TRUE(fs::exists(folder / "defaults.json.bad-20990102T000000Z"));
    // The new copy does not count against the limit: day 1 goes, days 2 to 6 make five, and the
    // new one is the sixth.
    EXPECT_EQ(others().size(), FileDefaults::kKeptAsideLimit + 1);
}

TEST_F(FileDefaultsTest, ProblemsAreAnnouncedOnceAndAFailedSaveIsRetried) {
    {
        FileDefaults fine(file);
        EXPECT_EQ(fine.storageNotice(), "");
    }
    writeFile("{broken");
    FileDefaults d(file);
    // The notice names both the settings file and the copy, so the user can find the damaged
    // content.
    EXPECT_NE(d.storageNotice().find(file.string()), std::string::npos);
    EXPECT_NE(d.storageNotice().find(d.keptAside()->filename().string()), std::string::npos);

    std::vector<std::string> heard;
    auto listening = d.storageNotice.onChange([&](const std::string& s) { heard.push_back(s); });
    bool diskFull = true;
    // The flag is captured by reference, so the test can end the failure later without setting
    // another hook.
    d.setWriteHook([&](FileDefaults::WriteStep step) { return !(diskFull && step == FileDefaults::WriteStep::write); });
    d.setInteger("n", 1);
    d.setInteger("n", 2);
    // The second failing change leaves the notice as it was, and listeners hear of changes, not of
    // repeated failures.
    ASSERT_EQ(heard.size(), 1u);  // told once, not on every failing change
    EXPECT_EQ(heard[0], "Quillmere can\u2019t save its settings to " + file.string() + ".");
    EXPECT_TRUE(d.hasPendingChanges());

    diskFull = false;
    d.setInteger("n", 3);  // the next change retries, and writes everything pending
    EXPECT_FALSE(d.hasPendingChanges());
    EXPECT_EQ(FileDefaults(file).integerValue("n"), 3);
    // The successful write changes the notice again, so the complaint does not outlast the
    // problem.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].find("can\u2019t save"), std::string::npos);
}

TEST_F(FileDefaultsTest, StoreThatCannotWriteSaysSoAtLoad) {
    fs::create_directories(folder);
    fs::create_symlink("defaults.json", file);  // a loop: the file can be neither read nor replaced
    FileDefaults d(file);
    // No value has been set, so the notice comes from loading and does not wait for a first save
    // to fail.
    EXPECT_EQ(d.storageNotice(), "Quillmere can\u2019t save its settings to " + file.string() + ".");
}
