#pragma once

#include <QWidget>
#include <vector>

#include "platform/core/Observable.h"
#include "settings/ui/ChristmasSection.h"

namespace quill {

class Preferences;
class StudioSession;

// The visitor buttons: the visitors start together in the preview and on the desktop's first
// display. Usable in Christmas mode while Reduce Motion is off.
class VisitorRow : public QWidget {
    Q_OBJECT
public:
    // `preferences`, `studio` and `reduceMotion` must outlive the row.
    VisitorRow(Preferences& preferences, StudioSession& studio, VisitorControls visitors, Property<bool>& reduceMotion,
               QWidget* parent = nullptr);

private:
    void updateEnabled();

    Preferences& preferences_;
    Property<bool>& reduceMotion_;
    std::vector<Connection> connections_;
};

}  // namespace quill
