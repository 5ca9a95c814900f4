#pragma once

#include <QAbstractNativeEventFilter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>

namespace quill {

// A rectangle of the screen that takes the left mouse button and shows nothing: an X input-only
// window. It has no picture, so a compositor never draws it nor casts a shadow under it, however
// it is set up. Unmanaged, above the snow windows, never focused. Its events arrive through the
// toolkit's own X connection. Without X11 there is no window and no event.
class InputOnlyWindow final : public QAbstractNativeEventFilter {
public:
    // Root coordinates. `down` answers whether the press took hold: the hand cursor then closes
    // until the release. The server keeps the pointer with the window from press to release.
    struct Handlers {
        std::function<bool(QPoint)> down;
        std::function<void(QPoint)> move;
        std::function<void(QPoint)> up;
    };

    InputOnlyWindow(const QRect& rootRect, const QString& title, Handlers handlers);
    ~InputOnlyWindow() override;
    InputOnlyWindow(const InputOnlyWindow&) = delete;
    InputOnlyWindow& operator=(const InputOnlyWindow&) = delete;

    void setGeometry(const QRect& rootRect);
    QRect geometry() const { return rect_; }
    // X11 window id; 0 without X11.
    std::uint32_t nativeId() const { return window_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void setCursor(bool closed);

    Handlers handlers_;
    QRect rect_;
    std::uint32_t window_ = 0;
    std::uint32_t openCursor_ = 0;
    std::uint32_t closedCursor_ = 0;
};

}  // namespace quill
