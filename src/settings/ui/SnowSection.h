#pragma once

#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "platform/core/Observable.h"

class QLabel;
class QPushButton;
class QSlider;
class QSpacerItem;

namespace quill {

class Preferences;
class PreviewSurface;
class ProminentButton;
class SettingsState;
class SwitchToggle;

// The Snow section: a live preview, the presets, intensity and wind, the snow switches, Snow Play
// and the replay buttons. Built once per visit; its controls follow the stored options and the
// shared state in place and write them only from the user's own input.
class SnowSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int previewHeight = 213;
    static constexpr double gustCaptionBelowWind = 0.35;
    // How often the desktop's Reduce Motion setting is looked at while the section shows.
    static constexpr int reduceMotionPollMs = 1000;

    // `setSnowPlay` asks the application to switch Snow Play; `reduceMotion` reads the desktop's
    // setting. Both objects must outlive the section.
    SnowSection(Preferences& preferences, SettingsState& state, std::function<void(bool)> setSnowPlay,
                std::function<bool()> reduceMotion, QWidget* parent = nullptr);
    ~SnowSection() override;

    PreviewSurface* preview() const { return preview_; }
    // Reads Reduce Motion again and enables the replay row accordingly.
    void refreshReduceMotion();

    // "55%": the value times 100, halves rounded away from zero.
    static QString percentText(double value);

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QWidget* makeSliderRow(const QString& title, QSlider*& slider, QLabel*& value);
    void sync();

    Preferences& preferences_;
    SettingsState& state_;
    std::function<void(bool)> setSnowPlay_;
    std::function<bool()> reduceMotion_;
    bool reduceMotionOn_ = false;

    PreviewSurface* preview_ = nullptr;
    std::array<ProminentButton*, 3> presets_{};
    QSlider* intensity_ = nullptr;
    QLabel* intensityValue_ = nullptr;
    QSlider* wind_ = nullptr;
    QLabel* windValue_ = nullptr;
    SwitchToggle* fallingSnow_ = nullptr;
    SwitchToggle* accumulation_ = nullptr;
    SwitchToggle* snowPlay_ = nullptr;
    QWidget* replayRow_ = nullptr;
    QSpacerItem* gustGap_ = nullptr;
    QLabel* gustCaption_ = nullptr;
    QLabel* playCaption_ = nullptr;
    QTimer reduceMotionPoll_;
    std::vector<Connection> connections_;
};

}  // namespace quill
