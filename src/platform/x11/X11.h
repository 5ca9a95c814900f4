#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;
struct xcb_screen_t;

namespace quill::x11 {

// The application's own X connection, or null when Qt does not run on X11 (offscreen, Wayland).
xcb_connection_t* connection();
// Root window and screen number of the default screen; 0 when there is no connection.
std::uint32_t rootWindow();
int defaultScreenNumber();

// An atom of the application's connection, kept in that connection's cache; 0 without a
// connection. With onlyIfExists, 0 also while the server has no such atom. Main thread only.
std::uint32_t atom(const char* name, bool onlyIfExists = false);

// Screen `number` of the server a connection reaches; null when there is no such screen.
xcb_screen_t* screenOf(xcb_connection_t* c, int number);

// Raw property bytes of a window, empty when missing or on error.
std::vector<std::uint8_t> propertyBytes(std::uint32_t window, std::uint32_t property);

// The settings of the default screen's XSETTINGS manager as raw bytes; nothing without a manager.
std::optional<std::vector<std::uint8_t>> xsettingsBytes();

}  // namespace quill::x11
