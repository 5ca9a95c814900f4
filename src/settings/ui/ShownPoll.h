#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <utility>

#include "platform/core/Observable.h"

class QWidget;

namespace quill {

// Reads again, at an interval, what the desktop publishes no change of, but only while the widget
// that shows it is on screen; coming back on screen reads at once. A child of that widget.
class ShownPoll : public QObject {
public:
    ShownPoll(QWidget* shown, int intervalMs);

    virtual void refresh() = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer timer_;
};

// One polled value of the desktop, published to the rows that show it when it changes.
template <class T>
class PolledValue final : public ShownPoll {
    std::function<T()> read_;  // first: `value` starts from it

public:
    // Without a reader the value stays T's default.
    PolledValue(QWidget* shown, int intervalMs, std::function<T()> read)
        : ShownPoll(shown, intervalMs), read_(std::move(read)), value(current()) {}

    void refresh() override {
        T now = current();
        if (!(now == value.get())) value = std::move(now);
    }

    // The last value read.
    Property<T> value;

private:
    T current() const { return read_ ? read_() : T{}; }
};

}  // namespace quill
