#include "platform/core/FileDefaults.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/StrictJson.h"

namespace quill {

namespace fs = std::filesystem;

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closing can report a late write error, so a writer checks it.
    bool reset() {
        if (fd_ < 0) return true;
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0;
    }

private:
    int fd_;
};

std::optional<fs::path> homeFolder() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return fs::path(home);
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir &&
        result->pw_dir[0] == '/') {
        return fs::path(result->pw_dir);
    }
    return std::nullopt;
}

// Creates every missing folder on the way with mode 0700; existing folders keep their mode.
bool makeFolders(const fs::path& folder) {
    fs::path partial;
    for (const auto& part : folder) {
        partial /= part;
        struct stat st {};
        if (::stat(partial.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
    return buffer;
}

// Renames without replacing an existing file.
bool renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the flag: link then unlink also refuses an existing target.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    return ::unlink(from.c_str()) == 0;
}

// The name a write gives its temporary file: the target's name, a dot and six characters that
// mkostemp picks from letters and digits.
bool isTemporaryName(const std::string& name, const std::string& base) {
    if (name.size() != base.size() + 7 || name.compare(0, base.size(), base) != 0 || name[base.size()] != '.') {
        return false;
    }
    for (std::size_t i = base.size() + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where a kept-aside file's name ("<base>.bad-<time>", "-<n>" for a later one in the same second)
// places it among the others: its time, then its number. Nothing for any other name.
std::optional<std::pair<std::string, int>> keptAsideOrder(const std::string& name, const std::string& base) {
    const std::string prefix = base + ".bad-";
    constexpr std::size_t stampSize = 16;  // as utcStamp writes it
    if (name.size() < prefix.size() + stampSize || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::string stamp = name.substr(prefix.size(), stampSize);
    for (std::size_t i = 0; i < stampSize; ++i) {
        const bool fits = i == 8 ? stamp[i] == 'T' : i == 15 ? stamp[i] == 'Z' : isDigit(stamp[i]);
        if (!fits) return std::nullopt;
    }
    const std::string_view rest = std::string_view(name).substr(prefix.size() + stampSize);
    if (rest.empty()) return std::pair{std::move(stamp), 1};
    if (rest.size() < 2 || rest.size() > 4 || rest[0] != '-' || rest[1] == '0') return std::nullopt;
    int number = 0;
    for (const char c : rest.substr(1)) {
        if (!isDigit(c)) return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return std::pair{std::move(stamp), number};
}

constexpr int deepestLinkChain = 40;  // as the kernel's own limit

}  // namespace

std::optional<fs::path> FileDefaults::writeTarget(const fs::path& file) {
    fs::path current = file;
    for (int hop = 0; hop <= deepestLinkChain; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            // Nothing there yet (a first run, or a dangling link's file): this is what a write creates.
            if (errno == ENOENT) return current;
            return std::nullopt;
        }
        if (!S_ISLNK(st.st_mode)) return current;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return std::nullopt;
        link.resize(static_cast<std::size_t>(n));
        const fs::path next(link);
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return std::nullopt;
}

std::optional<fs::path> FileDefaults::standardPath() {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else if (auto home = homeFolder()) {
        base = *home / ".config";
    } else {
        return std::nullopt;
    }
    return base / kFolderName / kFileName;
}

FileDefaults::FileDefaults(fs::path file, Scheduler scheduler)
    : path_(std::move(file)), scheduler_(std::move(scheduler)) {
    load();
    if (!path_.empty()) {
        removeStaleTemporaries();
        removeOldKeptAside();
    }
    publishNotice();
}

FileDefaults::~FileDefaults() {
    try {
        if (dirty_) writeNow();
    } catch (...) {
        // Out of memory while quitting: the previous file stays as it was.
    }
}

std::optional<nlohmann::json::object_t> FileDefaults::decode(std::string_view text) {
    if (text.size() > kMaxFileSize) return std::nullopt;
    auto parsed = StrictJson::parse(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return std::move(parsed->get_ref<nlohmann::json::object_t&>());
}

bool FileDefaults::loadText(std::string_view text) {
    values_.clear();
    auto members = decode(text);
    if (!members) return false;
    for (auto& [key, value] : *members) values_.emplace(key, std::move(value));
    return true;
}

std::string FileDefaults::serialized() const {
    const nlohmann::json object(values_);
    // Text that is not valid UTF-8 must not stop the write: such bytes become U+FFFD.
    return object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void FileDefaults::load() {
    values_.clear();
    const int raw = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (raw < 0) {
        // Anything but a first run: the file may be fine and merely unreachable now (no access,
        // out of descriptors). Leave it alone and do not replace it unseen.
        if (errno != ENOENT) writesEnabled_ = false;
        return;
    }
    FileDescriptor fd(raw);
    // What is kept aside is the file itself, never the link that leads to it.
    const auto target = writeTarget(path_);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kMaxFileSize) {
        fd.reset();
        // Something other than a file at the end of a link (a folder, say) is the user's own
        // business elsewhere: it is neither moved nor replaced.
        if (target && (*target == path_ || S_ISREG(st.st_mode))) {
            keepAside(*target);
        } else {
            values_.clear();
            writesEnabled_ = false;
        }
        return;
    }
    // Room for the size fstat saw and one byte more; a file that grew since is read on, up to one
    // byte past the limit so that it is still caught. Not the limit at once: most files are small.
    std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t size = 0;
    while (size < kMaxFileSize + 1) {
        if (size == text.size()) text.resize(std::min(2 * text.size(), kMaxFileSize + 1));
        const ssize_t n = ::read(fd.get(), text.data() + size, text.size() - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            writesEnabled_ = false;
            return;
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    fd.reset();
    text.resize(size);
    if (loadText(text)) return;
    if (target) {
        keepAside(*target);
    } else {
        writesEnabled_ = false;
    }
}

void FileDefaults::keepAside(const fs::path& file) {
    values_.clear();
    const std::string base = file.string() + ".bad-" + utcStamp();
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const fs::path target = attempt == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(attempt));
        if (renameNoReplace(file, target)) {
            keptAside_ = target;
            return;
        }
        if (errno != EEXIST) break;
    }
    // The file stays where it is; writing would destroy it.
    writesEnabled_ = false;
}

std::vector<fs::path> FileDefaults::pathAndTarget() const {
    std::vector<fs::path> targets{path_};
    if (auto target = writeTarget(path_); target && *target != path_) targets.push_back(*target);
    return targets;
}

std::vector<fs::path> FileDefaults::ownFilesNamed(const fs::path& target,
                                                  const std::function<bool(const std::string&)>& matches) {
    std::vector<fs::path> found;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& candidate = it->path();
        if (!matches(candidate.filename().string())) continue;
        // Ours: a plain file of this user, never a link or anything another user put there.
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        found.push_back(candidate);
    }
    return found;
}

void FileDefaults::removeStaleTemporaries() const {
    // A write killed between creating its temporary file and renaming it leaves the file behind.
    // Only one copy of the application runs, so no write of ours is under way now.
    for (const auto& target : pathAndTarget()) {
        const std::string base = target.filename().string();
        const auto temporary = [&](const std::string& name) { return isTemporaryName(name, base); };
        for (const auto& file : ownFilesNamed(target, temporary)) ::unlink(file.c_str());
    }
}

void FileDefaults::removeOldKeptAside() const {
    // Each start with a damaged file keeps one more; only the newest few are worth looking at. The
    // one kept aside just now stays whatever the clock says, so what this start could not read is
    // never lost.
    for (const auto& target : pathAndTarget()) {
        const std::string base = target.filename().string();
        std::vector<std::pair<std::pair<std::string, int>, fs::path>> kept;
        const auto isKeptAside = [&](const std::string& name) { return keptAsideOrder(name, base).has_value(); };
        for (auto& file : ownFilesNamed(target, isKeptAside)) {
            kept.emplace_back(*keptAsideOrder(file.filename().string(), base), std::move(file));
        }
        if (kept.size() <= kKeptAsideLimit) continue;
        std::ranges::sort(kept, std::greater{}, [](const auto& entry) { return entry.first; });
        for (std::size_t i = kKeptAsideLimit; i < kept.size(); ++i) {
            if (keptAside_ && kept[i].second.filename() == keptAside_->filename()) continue;
            ::unlink(kept[i].second.c_str());
        }
    }
}

void FileDefaults::publishNotice() {
    std::string notice;
    if (path_.empty()) {
        // A store in memory has nothing to report.
    } else if (!writesEnabled_ || lastWriteFailed_) {
        notice = "Quillmere can\u2019t save its settings to " + path_.string() + ".";
    } else if (keptAside_) {
        notice = "Quillmere couldn\u2019t read " + path_.string() + " and kept it as " +
                 keptAside_->filename().string() + ".";
    }
    if (notice != storageNotice.get()) storageNotice.set(notice);
}

void FileDefaults::didChange() {
    dirty_ = true;
    if (!scheduler_) {
        writeNow();
        return;
    }
    if (scheduled_) return;
    scheduled_ = true;
    std::weak_ptr<char> alive = alive_;
    scheduler_([this, alive] {
        if (alive.expired()) return;
        scheduled_ = false;
        if (dirty_) writeNow();
    });
}

void FileDefaults::flush() {
    if (dirty_) writeNow();
}

bool FileDefaults::writeNow() {
    if (!writesEnabled_ || path_.empty()) return false;
    const bool ok = replaceFile();
    if (ok) dirty_ = false;
    // The change stays pending on failure, so the next change tries again.
    lastWriteFailed_ = !ok;
    publishNotice();
    return ok;
}

bool FileDefaults::replaceFile() {
    const std::string text = serialized();
    // A file past the load limit would be refused at the next start; keep the last good one.
    if (text.size() > kMaxFileSize) return false;

    // Through a symbolic link: replace the file it leads to, from within that file's folder.
    const auto target = writeTarget(path_);
    if (!target) return false;
    const fs::path folder = target->parent_path().empty() ? fs::path(".") : target->parent_path();
    if (!makeFolders(folder)) return false;

    std::string temp = (folder / (target->filename().string() + ".XXXXXX")).string();
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));  // created with mode 0600
    if (!fd.valid()) return false;

    bool ok = allowed(WriteStep::write) && writeAll(fd.get(), text);
    ok = ok && allowed(WriteStep::sync) && ::fsync(fd.get()) == 0;
    ok = fd.reset() && ok;
    ok = ok && allowed(WriteStep::rename) && ::rename(temp.c_str(), target->c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    if (FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir.valid()) {
        ::fsync(dir.get());
    }
    return true;
}

}  // namespace quill
