#pragma once

#include <QWidget>
#include <vector>

#include "platform/core/Observable.h"

namespace quill {

class DecorationScene;
class Preferences;

// "Show in Front of Apps" and "Edit Decorations" of the desktop's decorations; usable in
// Christmas mode.
class DecorateSwitchRow : public QWidget {
    Q_OBJECT
public:
    // `decorations` and `preferences` must outlive the row.
    DecorateSwitchRow(DecorationScene& decorations, Preferences& preferences, QWidget* parent = nullptr);

private:
    std::vector<Connection> connections_;
};

}  // namespace quill
