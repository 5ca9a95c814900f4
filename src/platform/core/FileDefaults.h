#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/UserDefaults.h"

namespace quill {

// The user's defaults kept in one JSON object on disk. Every change schedules a write; a write
// replaces the file atomically (temporary file in the same folder, fsync, rename), so a crash or a
// full disk leaves either the old or the new file, never a torn one. A file whose content is not a
// JSON object is kept aside under a ".bad-<time>" name and the store starts empty. A file that
// cannot be opened or read, or cannot be kept aside, is left where it is and the store keeps its
// values in memory only, so the user's file is never destroyed.
//
// A symbolic link (dotfile managers keep the real file elsewhere) stays a link: writes replace
// the file it leads to, in that file's folder, and a dangling link's file is created. Temporary
// files a killed write left behind are removed at load, and so are kept-aside files older than the
// newest few. Whatever the user should hear about (a file kept aside, a write that fails) is
// published in `storageNotice`.
class FileDefaults final : public UserDefaults {
public:
    // Runs the given job later (the application backs it with a short timer, so a slider drag
    // writes the file once, not on every step). Without one, every change is written at once.
    using Scheduler = std::function<void(std::function<void()>)>;

    enum class WriteStep { write, sync, rename };
    // Called before each step of a write; returning false makes that step fail as if the system
    // call had failed. Lets the failure paths be exercised.
    using WriteHook = std::function<bool(WriteStep)>;

    static constexpr std::size_t kMaxFileSize = 1024 * 1024;
    // Files kept aside beside the defaults file that a start leaves; older ones are removed.
    static constexpr std::size_t kKeptAsideLimit = 5;
    static constexpr const char* kFolderName = "quillmere";
    static constexpr const char* kFileName = "defaults.json";

    // $XDG_CONFIG_HOME/quillmere/defaults.json, with ~/.config when the variable is unset or not
    // an absolute path. Nothing when no home folder can be found.
    static std::optional<std::filesystem::path> standardPath();

    // Loads `file` at once.
    explicit FileDefaults(std::filesystem::path file, Scheduler scheduler = {});
    ~FileDefaults() override;
    FileDefaults(const FileDefaults&) = delete;
    FileDefaults& operator=(const FileDefaults&) = delete;

    // Writes pending changes now. Safe to call at any time on the owning thread, also at quit.
    void flush() override;
    // Writes every value now; false when the file could not be replaced (it then stays as it was).
    bool writeNow();

    // Replaces the values with those of a file's text; false (and no values) when the text is not
    // a JSON object within the size and nesting limits. Touches no file.
    bool loadText(std::string_view text);
    // The file's text for the current values.
    std::string serialized() const;
    // The members of a file's text, or nothing when it is not usable.
    static std::optional<nlohmann::json::object_t> decode(std::string_view text);

    // The file a write replaces: `file` itself, or the end of its chain of symbolic links, also
    // when nothing is there yet. Nothing for a chain that loops or cannot be read.
    static std::optional<std::filesystem::path> writeTarget(const std::filesystem::path& file);

    const std::filesystem::path& path() const { return path_; }
    bool hasPendingChanges() const { return dirty_; }
    // Where an unusable file was moved at load, if that happened.
    const std::optional<std::filesystem::path>& keptAside() const { return keptAside_; }
    // False when the file could not be read or kept aside: the store then keeps values in memory.
    bool writesEnabled() const { return writesEnabled_; }

    void setWriteHook(WriteHook hook) { writeHook_ = std::move(hook); }

protected:
    void didChange() override;

private:
    void load();
    void keepAside(const std::filesystem::path& target);
    // The file and, when it is a link, the file it leads to: the names our own files beside them
    // start with.
    std::vector<std::filesystem::path> pathAndTarget() const;
    // Plain files of this user in `target`'s folder whose names pass `matches`.
    static std::vector<std::filesystem::path> ownFilesNamed(const std::filesystem::path& target,
                                                            const std::function<bool(const std::string&)>& matches);
    void removeStaleTemporaries() const;
    void removeOldKeptAside() const;
    bool replaceFile();
    void publishNotice();
    bool allowed(WriteStep step) const { return !writeHook_ || writeHook_(step); }

    std::filesystem::path path_;
    Scheduler scheduler_;
    WriteHook writeHook_;
    std::optional<std::filesystem::path> keptAside_;
    bool writesEnabled_ = true;
    bool lastWriteFailed_ = false;
    bool dirty_ = false;
    bool scheduled_ = false;
    // Lets a scheduled job notice that the store is gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace quill
