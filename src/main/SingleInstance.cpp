/*
 * Keeps a second copy of the program from starting by holding an exclusive flock on a per-user
 * file. acquire() works out the path, creates its folder, then opens, checks and locks the file;
 * the descriptor that comes out is owned by the returned object, and moving hands it on. A lock
 * held elsewhere gives an empty result, while other failures throw.
 */
#include "main/SingleInstance.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace quill {

namespace {

// A code of 0 would read as success, so it becomes EIO.
[[noreturn]] void throwPosix(int code) { throw std::system_error(code != 0 ? code : EIO, std::generic_category()); }

std::filesystem::path homeFolder() {
    // An empty HOME counts as unset and falls through to the password database.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    throwPosix(ENOENT);
}

}  // namespace

SingleInstance::SingleInstance(SingleInstance&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

SingleInstance& SingleInstance::operator=(SingleInstance&& other) noexcept {
    // Without this check, self-assignment would close the descriptor and lose the lock.
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

SingleInstance::~SingleInstance() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::filesystem::path SingleInstance::defaultLockPath() {
    std::filesystem::path base;
    // Only an absolute XDG path counts; a relative one is to be ignored.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
        base = data;
    } else {
        base = homeFolder() / ".local" / "share";
    }
    return base / "Tarnwick" / "instance.lock";
}

std::optional<SingleInstance> SingleInstance::acquire() {
    const std::filesystem::path path = defaultLockPath();
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) throw std::system_error(ec);
    return acquire(path);
}

std::optional<SingleInstance> SingleInstance::acquire(const std::filesystem::path& path) {
    // O_CLOEXEC matters for the lock: a flock lasts while any copy of the descriptor is open, so a
    // launched program inheriting it would keep the lock after this process ends.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throwPosix(errno);

    // Refusing the link is not enough: a FIFO, a device or somebody else's file is no lock of ours.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved first because close() may overwrite errno.
        const int code = errno;
        ::close(fd);
        throwPosix(code);
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        throwPosix(S_ISREG(st.st_mode) ? EPERM : EINVAL);
    }

    while (true) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return SingleInstance(fd);
        // A signal only interrupts the attempt, so it is tried again.
        if (errno != EINTR) break;
    }
    const int code = errno;
    ::close(fd);
    if (code == EWOULDBLOCK) return std::nullopt;
    throwPosix(code);
}

}  // namespace quill
