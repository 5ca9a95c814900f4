#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "platform/core/Observable.h"

namespace quill {

class Preferences;
class SettingsState;
template <class T>
class PolledValue;

// The buttons that replay a powder slide, a window move or a gust in the preview; usable while
// snow collects on windows and Reduce Motion is off.
class ReplayRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 6;
    // How often the desktop's Reduce Motion setting is looked at while the row shows.
    static constexpr int reduceMotionPollMs = 1000;

    // `preferences` and `state` must outlive the row.
    ReplayRow(Preferences& preferences, SettingsState& state, std::function<bool()> reduceMotion,
              QWidget* parent = nullptr);

    // Reads Reduce Motion again.
    void refreshReduceMotion();

private:
    void updateEnabled();

    Preferences& preferences_;
    PolledValue<bool>* reduceMotion_ = nullptr;
    std::vector<Connection> connections_;
};

}  // namespace quill
