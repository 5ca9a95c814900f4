#pragma once

#include <xcb/res.h>

#include <cstdint>
#include <optional>

namespace quill::xcb {

// Asks the X server which local process owns a window's client; unlike _NET_WM_PID the answer
// cannot be forged by the client.
xcb_res_query_client_ids_cookie_t requestClientPid(xcb_connection_t* c, xcb_window_t window);

// The process id in the answer; none when the server could not tell (e.g. a remote client).
std::optional<std::uint32_t> clientPid(xcb_connection_t* c, xcb_res_query_client_ids_cookie_t cookie);

}  // namespace quill::xcb
