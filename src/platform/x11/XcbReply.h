#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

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

}  // namespace quill::xcb
