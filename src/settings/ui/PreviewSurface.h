#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "christmas/ChristmasCommand.h"
#include "platform/core/Geometry.h"
#include "settings/PreviewReplay.h"
#include "snow/Ledge.h"
#include "snow/SnowOptions.h"
#include "snow/art/SnowCanvas.h"

namespace quill {

class DisplayLink;
class SnowScene;

// A live preview of a snow world on the demonstration desktop. It steps its scene from its own
// frame timer while it is shown in a window that is not minimised, replays the Snow section's
// demonstrations and, while Snow Play is on, lets the user roll and stack snowballs in it.
class PreviewSurface : public QWidget {
    Q_OBJECT
public:
    static constexpr double framesPerSecond = 30;
    static constexpr double maxStep = 0.125;
    // Window-move replay: the window goes 84 pt across (and a fifth of that down) and back.
    static constexpr double moveDistance = 84;
    static constexpr double moveOutStart = 0.18;
    static constexpr double moveOutDuration = 0.27;
    static constexpr double moveBackStart = 1.55;
    static constexpr double moveBackDuration = 1.1;
    static constexpr double moveEnd = 2.65;
    // Demonstrations seed the sample window's bed this deep (pt).
    static constexpr double demoDepth = 9.5;
    // A press this close (pt) to the snow floor starts rolling a ball.
    static constexpr double rollReach = 18;
    static constexpr LedgeID sampleLedge = 1;

    // Shows `shared` when given (it must outlive the surface), else a demonstration scene of its own
    // with powder 9.5 pt deep.
    explicit PreviewSurface(SnowScene* shared = nullptr, QWidget* parent = nullptr);
    ~PreviewSurface() override;

    SnowScene& scene() { return *scene_; }
    const SnowScene& scene() const { return *scene_; }

    // The section's current values: the options go into the scene, a replay token not seen before
    // plays once, and Snow Play input is on only with accumulation.
    void present(const SnowOptions& options, const std::optional<PreviewReplay>& replay, bool playing);

    // Plays a command not seen before on the sample window and the demonstration display.
    void presentChristmas(const std::optional<ChristmasCommand>& command);
    const std::optional<ChristmasCommand>& christmasCommand() const { return christmasCommand_; }

    // One frame of the timer at `timestamp` seconds; steps nothing unless shown in a visible window.
    void frame(double timestamp);
    void play(PreviewEffect effect);
    // Puts the sample window `offset` pt along its move path; the scene sees a new ledge only when
    // it differs from the current one.
    void positionWindow(double offset, double interval, bool sheds);
    // A widget position in demonstration-world points.
    Point previewPoint(const QPointF& position) const;

    bool playing() const { return playing_; }
    bool frameTimerRunning() const;
    const std::optional<double>& moveAge() const { return moveAge_; }

    // The desktop's Reduce Motion setting; read on every frame and replay.
    std::function<bool()> reduceMotion;
    // Corners rounded to this radius (pt), painted in the window's background colour.
    void setCornerRadius(double radius);

protected:
    SnowCanvas& canvas() { return canvas_; }
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    bool shownInVisibleWindow() const;
    void readReduceMotion();
    void stepWindowMove(double dt);

    std::unique_ptr<SnowScene> ownScene_;
    SnowScene* scene_;
    std::optional<PreviewReplay> replay_;
    std::optional<ChristmasCommand> christmasCommand_;
    bool playing_ = false;
    SnowCanvas canvas_;
    std::unique_ptr<DisplayLink> link_;
    std::optional<double> last_;
    std::optional<double> moveAge_;
    double cornerRadius_ = 0;
};

}  // namespace quill
