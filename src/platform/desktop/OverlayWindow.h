#pragma once

#include <QWidget>

class QScreen;

namespace quill {

// Creates the native window of a translucent top-level widget with a 32-bit visual that has
// alpha. On a server whose default depth is 16 or 30 bits the toolkit would otherwise ask for
// that depth's channel sizes, find no such visual with alpha and settle for the screen's opaque
// one, which paints black over everything. False when the window has no alpha channel anyway.
bool createWithAlphaVisual(QWidget& widget);

// Whether X screen `screenNumber` offers a 32-bit TrueColor visual with 8-bit channels, the
// one translucent windows need. True when not on X11.
bool hasAlphaVisual(int screenNumber);

// A borderless, transparent window that floats over every other window on every desktop, stays
// out of the taskbar and pager, never takes focus and lets every click through to what lies
// below (its input shape is empty). The snow and decoration layers are drawn into such windows.
class OverlayWindow : public QWidget {
    Q_OBJECT
public:
    explicit OverlayWindow(QWidget* parent = nullptr);

    // Places the window on a rectangle in root coordinates of `screen`'s X screen (when given; a
    // server may run several X screens, each with its own root).
    void placeOn(const QRect& rootRect, QScreen* screen = nullptr);
    // Shows the window without activating it and applies the window-manager hints; it stays
    // hidden on an X screen that cannot show it translucent.
    void present();
    // Makes the native window, with its hints, without showing it; false when it could not show
    // translucent. present() does this first.
    bool makeNative();

    // X11 window id, 0 before the native window exists.
    quint32 nativeId() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyHints(bool mapped);
    int xScreenNumber() const;
};

}  // namespace quill
