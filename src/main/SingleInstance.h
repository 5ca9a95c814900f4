#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

namespace quill {

// Holds the per-user lock that lets only one copy of the application run. The lock lives as long
// as the object (closing the descriptor releases it) or, when the process ends, until the system
// closes it, so a crashed copy never blocks the next start.
class SingleInstance {
public:
    SingleInstance(SingleInstance&& other) noexcept;
    SingleInstance& operator=(SingleInstance&& other) noexcept;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    ~SingleInstance();

    // The lock file "instance.lock" in "Tarnwick" under $XDG_DATA_HOME (default ~/.local/share).
    static std::filesystem::path defaultLockPath();

    // Creates the folder and takes the lock. Nothing when another process holds it; throws
    // std::system_error when the folder or the file cannot be used.
    static std::optional<SingleInstance> acquire();
    // Takes the lock on `path` (created 0600 when missing). A symbolic link, a file that is not
    // a regular file or one owned by somebody else is refused with an error.
    static std::optional<SingleInstance> acquire(const std::filesystem::path& path);

    int descriptor() const { return descriptor_; }

private:
    explicit SingleInstance(int descriptor) : descriptor_(descriptor) {}

    int descriptor_ = -1;
};

}  // namespace quill
