#pragma once

#include <QWidget>

namespace quill {

// A borderless, transparent window that floats over every other window on every desktop, stays
// out of the taskbar and pager, never takes focus and lets every click through to what lies
// below (its input shape is empty). The snow and decoration layers are drawn into such windows.
class OverlayWindow : public QWidget {
    Q_OBJECT
public:
    explicit OverlayWindow(QWidget* parent = nullptr);

    // Places the window on a rectangle in root coordinates.
    void placeOn(const QRect& rootRect);
    // Shows the window without activating it and applies the window-manager hints.
    void present();

    // X11 window id, 0 before the native window exists.
    quint32 nativeId() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyHints(bool mapped);
};

}  // namespace quill
