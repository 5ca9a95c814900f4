#pragma once

#include <memory>

#include "desktop/DesktopOverlayPlatform.h"

namespace quill {

// The X11 desktop through Qt.
std::unique_ptr<DesktopOverlayPlatform> makeQtOverlayPlatform();

}  // namespace quill
