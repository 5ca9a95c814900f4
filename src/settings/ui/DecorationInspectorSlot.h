#pragma once

#include <QWidget>
#include <vector>

#include "platform/core/Observable.h"

class QVBoxLayout;

namespace quill {

class DecorationInspector;
class DecorationScene;
class Preferences;

// The place of the selected decoration's panel: a new panel when another item or kind is
// selected, none without a selection; usable in Christmas mode. Hidden while empty.
class DecorationInspectorSlot : public QWidget {
    Q_OBJECT
public:
    // `decorations` and `preferences` must outlive the slot.
    DecorationInspectorSlot(DecorationScene& decorations, Preferences& preferences, QWidget* parent = nullptr);

    DecorationInspector* inspector() const { return inspector_; }
    void sync();

private:
    DecorationScene& decorations_;
    Preferences& preferences_;
    QVBoxLayout* host_ = nullptr;
    DecorationInspector* inspector_ = nullptr;
    std::vector<Connection> connections_;
};

}  // namespace quill
