#pragma once

namespace quill {

// The sections of the Settings window, in picker order.
enum class SettingsTab { snow, christmas, decorations };

}  // namespace quill
