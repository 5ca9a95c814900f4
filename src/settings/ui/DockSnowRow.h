#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "platform/core/Observable.h"

namespace quill {

class Preferences;

// The Dock snow switch and, while the visible Dock can't be located, the way to let Quillmere
// find it.
class DockSnowRow : public QWidget {
    Q_OBJECT
public:
    // The gap between the switch and the hint, as between the rows around them.
    static constexpr int spacing = 9;

    // `preferences` and `dockVisible` must outlive the row.
    DockSnowRow(Preferences& preferences, Property<bool>& dockVisible, std::function<void()> requestDetection,
                QWidget* parent = nullptr);

private:
    void updateHint();

    Preferences& preferences_;
    Property<bool>& dockVisible_;
    QWidget* hint_ = nullptr;
    std::vector<Connection> connections_;
};

}  // namespace quill
