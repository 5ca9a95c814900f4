/*
 * Picks a per-user folder and stores a file there so that its final name shows either the old
 * content or the complete new one. write opens the parent, then the folder relative to it, and
 * checks the opened folder itself. Every later step goes through that descriptor, so swapping the
 * path afterwards does not redirect the file.
 */
#include "desktop/RenderDiagnosticsFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "desktop/RenderDiagnostics.h"

namespace quill::RenderDiagnosticsFolder {

namespace {

// A relative value counts as unset, since its meaning would change with the working directory.
std::string absoluteEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

// Owns one descriptor and closes it on every way out. Copying is forbidden because two owners
// would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// mkdir -p for the parents, each new one private.
bool createParents(const std::string& path) {
    // For "/run/user/7" this makes "/run", "/run/user" and then the whole path, when no slash is
    // left. Searching from position 1 skips the leading slash. EEXIST also covers something that
    // is not a directory; the later open with O_DIRECTORY catches that for the final parent.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One call may take only part of the bytes, so the loop goes on from what was written.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string location() {
    std::string base = absoluteEnvironment("XDG_RUNTIME_DIR");
    if (base.empty()) {
        base = absoluteEnvironment("XDG_CACHE_HOME");
        if (base.empty()) {
            const std::string home = absoluteEnvironment("HOME");
            if (home.empty()) return {};
            base = home + "/.cache";
        }
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/" + RenderDiagnostics::folderName;
}

bool write(const std::string& folder, const std::string& name, const std::string& bytes) {
    if (folder.empty() || folder[0] != '/' || name.empty() || name.find('/') != std::string::npos) return false;
    const auto cut = folder.find_last_of('/');
    // "/tmp/x" splits into "/tmp" and "x", while "/x" has its cut at 0 and needs "/" as the
    // parent. A trailing slash leaves an empty leaf, which is refused below.
    const std::string parent = cut == 0 ? "/" : folder.substr(0, cut);
    const std::string leaf = folder.substr(cut + 1);
    if (leaf.empty() || leaf == "." || leaf == "..") return false;
    if (!createParents(parent)) return false;

    const FileDescriptor parentFd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parentFd.valid()) return false;
    if (::mkdirat(parentFd.get(), leaf.c_str(), 0700) != 0 && errno != EEXIST) return false;
    // O_NOFOLLOW: a symbolic link put in the folder's place is refused, not followed.
    const FileDescriptor dir(::openat(parentFd.get(), leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid()) return false;
    struct stat st {};
    // The mask 077 covers every group and other permission bit: mode 0700 passes, 0750 does not.
    // An existing folder is refused, never repaired.
    if (::fstat(dir.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return false;

    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // The process number and the shared counter keep concurrent writers apart. O_EXCL rejects
        // a leftover with the same name, and the next attempt takes a new number.
        temporary = "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(counter++);
        fd = ::openat(dir.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    const FileDescriptor file(fd);
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an incomplete file.
    if (!writeAll(file.get(), bytes) || ::fsync(file.get()) != 0 ||
        ::renameat(dir.get(), temporary.c_str(), dir.get(), name.c_str()) != 0) {
        ::unlinkat(dir.get(), temporary.c_str(), 0);
        return false;
    }
    ::fsync(dir.get());
    return true;
}

}  // namespace quill::RenderDiagnosticsFolder
