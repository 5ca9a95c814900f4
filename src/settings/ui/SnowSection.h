#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "platform/core/Observable.h"

class QLabel;
class QSpacerItem;

namespace quill {

class Preferences;
class PreviewSurface;
class ReplayRow;
class SettingsState;

// The Snow section: a live preview, the presets, intensity and wind, the snow switches, Snow Play
// and the replay buttons. Built once per visit from rows that follow the stored options and the
// shared state in place and write them only from the user's own input.
class SnowSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int previewHeight = 213;
    static constexpr double gustCaptionBelowWind = 0.35;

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

private:
    void showGustCaption(bool show);

    PreviewSurface* preview_ = nullptr;
    ReplayRow* replayRow_ = nullptr;
    QSpacerItem* gustGap_ = nullptr;
    QLabel* gustCaption_ = nullptr;
    std::vector<Connection> connections_;
};

}  // namespace quill
