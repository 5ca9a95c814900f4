#pragma once

#include <QWidget>

#include "platform/core/Observable.h"
#include "snow/SnowOptions.h"

class QLabel;
class QSlider;

namespace quill {

class Preferences;

// A titled slider over one 0…1 value of the stored options, with the value in percent beside
// it. A drag in progress keeps its own position; the stored value follows it.
class OptionSlider : public QWidget {
    Q_OBJECT
public:
    static constexpr int steps = 1000;
    static constexpr int titleWidth = 67;
    static constexpr int valueWidth = 37;

    // `preferences` must outlive the slider.
    OptionSlider(const QString& title, Preferences& preferences, double SnowOptions::*value, QWidget* parent = nullptr);

    QSlider* slider() const { return slider_; }

    // "55%": the value times 100, halves rounded away from zero.
    static QString percentText(double value);

private:
    QSlider* slider_ = nullptr;
    Connection options_;
};

}  // namespace quill
