#pragma once

#include <QWidget>
#include <vector>

#include "platform/core/Observable.h"

class QLabel;
class QPushButton;

namespace quill {

class Preferences;
class StudioSession;

// How many decorations are placed, with Arrange, Undo Arrange and Clear All for them. Clear All
// asks first, through the session.
class ArrangeRow : public QWidget {
    Q_OBJECT
public:
    // `session` and `preferences` must outlive the row.
    ArrangeRow(StudioSession& session, Preferences& preferences, QWidget* parent = nullptr);

private:
    void sync();

    StudioSession& session_;
    Preferences& preferences_;
    QLabel* count_ = nullptr;
    QPushButton* arrange_ = nullptr;
    QPushButton* undo_ = nullptr;
    QPushButton* clear_ = nullptr;
    std::vector<Connection> connections_;
};

}  // namespace quill
