#include "platform/x11/XcbSharedImage.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/x11/XcbReply.h"

namespace quill::xcb {

std::unique_ptr<SharedImage> SharedImage::create(xcb_connection_t* c, std::uint32_t window, int width, int height) {
    if (c == nullptr || window == 0 || width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    // A request of an extension the server lacks would close the connection.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_shm_id);
    if (extension == nullptr || !extension->present) return nullptr;
    if (!reply<xcb_shm_query_version_reply_t>(c, xcb_shm_query_version(c), xcb_shm_query_version_reply)) {
        return nullptr;
    }
    const auto geometry = reply<xcb_get_geometry_reply_t>(c, xcb_get_geometry(c, window), xcb_get_geometry_reply);
    if (!geometry || geometry->depth != 32) return nullptr;

    const auto bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return nullptr;
    void* memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return nullptr;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    // The server only reads the frames.
    xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_checked(c, segment, id, 1));
    // Both sides hold it now; it goes away with the last detach.
    shmctl(id, IPC_RMID, nullptr);
    if (error != nullptr) {
        std::free(error);
        shmdt(memory);
        return nullptr;
    }
    std::unique_ptr<SharedImage> shared(new SharedImage);
    shared->c_ = c;
    shared->window_ = window;
    shared->segment_ = segment;
    shared->memory_ = memory;
    shared->gc_ = xcb_generate_id(c);
    xcb_create_gc(c, shared->gc_, window, 0, nullptr);
    shared->image_ = QImage(static_cast<uchar*>(memory), width, height, width * 4, QImage::Format_ARGB32_Premultiplied);
    shared->image_.fill(Qt::transparent);
    return shared;
}

SharedImage::~SharedImage() {
    waitForServer();
    image_ = QImage();
    xcb_free_gc(c_, gc_);
    xcb_shm_detach(c_, segment_);
    xcb_flush(c_);
    shmdt(memory_);
}

void SharedImage::waitForServer() {
    if (!pending_) return;
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus_cookie_t{*pending_}, nullptr));
    pending_.reset();
}

void SharedImage::put(const std::vector<QRect>& rects) {
    if (image_.constBits() != memory_) {
        // Something detached the image from the shared memory: bring the pixels back.
        const QImage detached = image_;
        image_ = QImage(static_cast<uchar*>(memory_), detached.width(), detached.height(), detached.width() * 4,
                        QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < detached.height(); ++y) {
            std::memcpy(image_.scanLine(y), detached.constScanLine(y), static_cast<std::size_t>(detached.width()) * 4);
        }
    }
    const QRect bounds = image_.rect();
    std::vector<QRect> clipped;
    clipped.reserve(rects.size());
    for (const QRect& rect : rects) {
        const QRect r = rect.intersected(bounds);
        if (!r.isEmpty()) clipped.push_back(r);
    }
    if (clipped.empty()) return;
    // The server adds each put to the window's damage, a region kept as bands from the top down:
    // a rectangle above all of it costs one copy of the rest, one below it a walk through every
    // band above. Bottom-up, a frame of many small puts keeps that linear instead of quadratic.
    std::stable_sort(clipped.begin(), clipped.end(), [](const QRect& a, const QRect& b) { return a.y() > b.y(); });
    for (const QRect& r : clipped) {
        xcb_shm_put_image(c_, window_, gc_, static_cast<std::uint16_t>(bounds.width()),
                          static_cast<std::uint16_t>(bounds.height()), static_cast<std::uint16_t>(r.x()),
                          static_cast<std::uint16_t>(r.y()), static_cast<std::uint16_t>(r.width()),
                          static_cast<std::uint16_t>(r.height()), static_cast<std::int16_t>(r.x()),
                          static_cast<std::int16_t>(r.y()), 32, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
    }
    waitForServer();
    pending_ = xcb_get_input_focus(c_).sequence;
    xcb_flush(c_);
}

}  // namespace quill::xcb
