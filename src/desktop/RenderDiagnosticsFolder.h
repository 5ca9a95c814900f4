#pragma once

#include <string>

namespace quill {

// Where the timing report lives: a folder only this user can enter, written without following
// symbolic links, the report replaced only by a complete new one.
namespace RenderDiagnosticsFolder {

// "$XDG_RUNTIME_DIR/Quillmere-QA" when that variable holds an absolute path, else the folder under
// the user's cache folder ($XDG_CACHE_HOME, default ~/.cache). Empty when neither is known.
std::string location();

// Creates `folder` with mode 0700 (and missing parents, also 0700) and writes `bytes` to `name` in
// it through a temporary file, fsync and rename. Refuses a folder that is a symbolic link, is not
// a directory, belongs to another user or is open to group or others. false on any failure.
bool write(const std::string& folder, const std::string& name, const std::string& bytes);

}  // namespace RenderDiagnosticsFolder

}  // namespace quill
