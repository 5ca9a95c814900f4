#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/x11/X11PropertyValue.h"

namespace quill::xcb {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// Collects one reply; an X error (a window that vanished, say) gives an empty reply.
template <class R, class Cookie, class Fn>
Reply<R> reply(xcb_connection_t* c, Cookie cookie, Fn fn) {
    xcb_generic_error_t* error = nullptr;
    R* r = fn(c, cookie, &error);
    std::free(error);
    return Reply<R>(r);
}

// A property reply's value for the pure readers; no reply reads as an unset property.
inline X11PropertyValue propertyValue(const xcb_get_property_reply_t* r) {
    if (!r) return {};
    const int length = xcb_get_property_value_length(r);
    return {
        r->type, r->format,
        std::string_view(static_cast<const char*>(xcb_get_property_value(r)), length > 0 ? std::size_t(length) : 0)};
}

}  // namespace quill::xcb
