/*
 * Asks the X server's resource extension for the process behind a window, in two halves: one sends
 * the request, the other waits for its reply. A caller can thus send requests for many windows
 * before collecting the first answer.
 */
#include "platform/x11/XcbClientPid.h"

#include "platform/x11/XcbReply.h"

namespace quill::xcb {

xcb_res_query_client_ids_cookie_t requestClientPid(xcb_connection_t* c, xcb_window_t window) {
    xcb_res_client_id_spec_t query{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    return xcb_res_query_client_ids(c, 1, &query);
}

std::optional<std::uint32_t> clientPid(xcb_connection_t* c, xcb_res_query_client_ids_cookie_t cookie) {
    auto ids = reply<xcb_res_query_client_ids_reply_t>(c, cookie, xcb_res_query_client_ids_reply);
    if (!ids) return std::nullopt;
    std::optional<std::uint32_t> pid;
    for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem; xcb_res_client_id_value_next(&it)) {
        const xcb_res_client_id_value_t* value = it.data;
        // The value opens with the id it answers (a standard-layout first member).
        const auto* answered = reinterpret_cast<const xcb_res_client_id_spec_t*>(value);
        // The length is in bytes, so four guarantee one 32-bit value to read. If several entries
        // match, the last wins.
        if ((answered->mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && value->length >= 4) {
            pid = *xcb_res_client_id_value_value(it.data);
        }
    }
    return pid;
}

}  // namespace quill::xcb
