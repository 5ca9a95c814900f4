#pragma once

#include <cstdint>

namespace quill::x11 {

// Asks compositing managers not to cast a shadow under `window`. A transparent window that takes
// the mouse and draws a small picture would otherwise get a grey halo around its whole
// rectangle. The shadow property is what shadowing compositors without a window manager of their
// own read; it holds across their window-type rules. Nothing without a connection.
void declineCompositorShadow(std::uint32_t window);

}  // namespace quill::x11
