#include "platform/core/ExecutableFolder.h"

#include <system_error>

namespace quill {

std::optional<std::filesystem::path> executableFolder() {
    // The kernel's link to the running image names it even when it was started through a
    // symbolic link or a relative path.
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !executable.is_absolute() || !executable.has_parent_path()) return std::nullopt;
    return executable.parent_path();
}

}  // namespace quill
