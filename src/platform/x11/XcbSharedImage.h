#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace quill::xcb {

// An image in memory shared with the X server and put straight onto one window: frames reach
// the screen without a copy through the toolkit's backing store, and only the rectangles that
// changed travel.
class SharedImage {
public:
    // An image of the given size for a 32-bit deep window, transparent; none when the server or
    // the system does not share memory (a remote display, say) or the window has another depth.
    static std::unique_ptr<SharedImage> create(xcb_connection_t* c, std::uint32_t window, int width, int height);
    ~SharedImage();
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;

    QImage& image() { return image_; }
    // Returns once the server has read everything put so far, so the image may change again.
    void waitForServer();
    // Puts these rectangles of the image onto the window at the same place, lowest first.
    void put(const std::vector<QRect>& rects);

private:
    SharedImage() = default;

    xcb_connection_t* c_ = nullptr;
    std::uint32_t window_ = 0;
    std::uint32_t gc_ = 0;
    std::uint32_t segment_ = 0;
    void* memory_ = nullptr;
    QImage image_;
    // A round trip asked for after the last puts: its reply means the server has read them.
    std::optional<unsigned int> pending_;
};

}  // namespace quill::xcb
