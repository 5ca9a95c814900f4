#pragma once

#include <QObject>
#include <QTimer>

namespace quill {

// Whether X screen `screenNumber` can show translucent windows: a compositing manager owns its
// _NET_WM_CM_S<n> selection and it offers a visual with alpha. True when not on X11.
bool screenComposites(int screenNumber);

// Whether a compositing manager runs on the default screen (it owns the _NET_WM_CM_S<n>
// selection). Without one a transparent window paints black over the desktop. The owner is
// polled, so a compositor that starts or ends later is noticed within a second.
class CompositorWatch : public QObject {
    Q_OBJECT
public:
    explicit CompositorWatch(QObject* parent = nullptr);

    bool isActive() const { return active_; }

    static constexpr int pollMs = 1000;

signals:
    void activeChanged(bool active);

private:
    bool query() const;
    void poll();

    QTimer timer_;
    bool active_ = false;
};

}  // namespace quill
