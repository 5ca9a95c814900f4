#pragma once

#include <filesystem>
#include <optional>

namespace quill {

// The folder of the running executable as the system reports it (never from the command line or
// the working directory); none when the system cannot tell.
std::optional<std::filesystem::path> executableFolder();

}  // namespace quill
