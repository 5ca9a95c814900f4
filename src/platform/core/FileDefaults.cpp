#include "platform/core/FileDefaults.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

}  // namespace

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
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kMaxFileSize) {
        fd.reset();
        keepAside();
        return;
    }
    // Read one byte past the limit, so a file that grew since fstat is still caught.
    std::string text(kMaxFileSize + 1, '\0');
    std::size_t size = 0;
    while (size < text.size()) {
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
    if (!loadText(text)) keepAside();
}

void FileDefaults::keepAside() {
    values_.clear();
    const std::string base = path_.string() + ".bad-" + utcStamp();
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const fs::path target = attempt == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(attempt));
        if (renameNoReplace(path_, target)) {
            keptAside_ = target;
            return;
        }
        if (errno != EEXIST) break;
    }
    // The file stays where it is; writing would destroy it.
    writesEnabled_ = false;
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
    const std::string text = serialized();
    // A file past the load limit would be refused at the next start; keep the last good one.
    if (text.size() > kMaxFileSize) return false;

    const fs::path folder = path_.parent_path().empty() ? fs::path(".") : path_.parent_path();
    if (!makeFolders(folder)) return false;

    std::string temp = (folder / (path_.filename().string() + ".XXXXXX")).string();
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));  // created with mode 0600
    if (!fd.valid()) return false;

    bool ok = allowed(WriteStep::write) && writeAll(fd.get(), text);
    ok = ok && allowed(WriteStep::sync) && ::fsync(fd.get()) == 0;
    ok = fd.reset() && ok;
    ok = ok && allowed(WriteStep::rename) && ::rename(temp.c_str(), path_.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    if (FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir.valid()) {
        ::fsync(dir.get());
    }
    dirty_ = false;
    return true;
}

}  // namespace quill
