#pragma once

#include <QWidget>

#include "platform/core/Observable.h"
#include "settings/ui/ChristmasCommandButton.h"

namespace quill {

class Preferences;

// "Fly Santa Now" and the occasional flybys switch; both rest while Reduce Motion is on.
class SantaRow : public QWidget {
    Q_OBJECT
public:
    // `preferences` and `reduceMotion` must outlive the row.
    SantaRow(Preferences& preferences, Property<bool>& reduceMotion, const PerformChristmas& perform,
             QWidget* parent = nullptr);

private:
    Connection reduceMotion_;
};

}  // namespace quill
