/*
 * Runs a live snow scene inside a widget: the display link calls frame(), which steps the scene
 * and asks for a repaint, and paintEvent() draws it. Options, replays and Christmas commands enter
 * through present() and presentChristmas(); mouse drags act on the snow in scene coordinates. The
 * sample window is a single ledge that can slide out and back over many frames, with moveAge_ as
 * its clock, empty while the window rests.
 */
#include "settings/ui/PreviewSurface.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "platform/desktop/DisplayLink.h"
#include "platform/desktop/ReduceMotion.h"
#include "snow/SnowScene.h"
#include "snow/art/DemoSceneArtwork.h"

namespace quill {

namespace {

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

PreviewSurface::PreviewSurface(SnowScene* shared, QWidget* parent)
    : QWidget(parent),
      ownScene_(shared ? nullptr : DemoScene::scene(demoDepth)),
      scene_(shared ? shared : ownScene_.get()),
      canvas_(*scene_, DemoScene::frame) {
    canvas_.preview = true;
    setAccessibleName(QStringLiteral("Live preview of falling snow and powder collecting on a sample window"));
    // Qt does not clear the background first, so painting has to cover the whole rectangle,
    // corners included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto motion = std::make_shared<ReduceMotion>();
    reduceMotion = [motion] { return motion->isOn(); };
    link_ = std::make_unique<DisplayLink>([this](double t) { frame(t); });
    link_->setPreferredRate(framesPerSecond);
}

PreviewSurface::~PreviewSurface() = default;

bool PreviewSurface::frameTimerRunning() const { return link_->isRunning(); }

void PreviewSurface::setCornerRadius(double radius) {
    cornerRadius_ = std::max(0.0, radius);
    QWidget::update();
}

bool PreviewSurface::shownInVisibleWindow() const {
    const QWidget* w = window();
    return isVisible() && w && !(w->windowState() & Qt::WindowMinimized);
}

void PreviewSurface::presentChristmas(const std::optional<ChristmasCommand>& command) {
    // The same command presented again does not replay. Storing an empty command below forgets the
    // last one, so it can play anew afterwards.
    if (command && command != christmasCommand_) {
        readReduceMotion();
        scene_->playChristmas(command->action(), sampleLedge, DemoScene::frame);
        QWidget::update();
    }
    christmasCommand_ = command;
}

// With no reduceMotion function set, motion is allowed.
void PreviewSurface::readReduceMotion() { scene_->setAllowsDecorativeMotion(!(reduceMotion && reduceMotion())); }

void PreviewSurface::showEvent(QShowEvent*) {
    // A new visit steps by 0 first: time spent hidden is not played back.
    last_.reset();
    link_->start();
}

void PreviewSurface::hideEvent(QHideEvent*) {
    link_->invalidate();
    last_.reset();
}

void PreviewSurface::frame(double timestamp) {
    if (!shownInVisibleWindow()) {
        // Frames skipped while minimized are not made up: the next visible one starts again from a
        // step of 0.
        last_.reset();
        return;
    }
    readReduceMotion();
    // The first frame has no last_, so it subtracts the timestamp from itself and steps by 0; a
    // long stall is cut to maxStep.
    const double dt = std::min(timestamp - last_.value_or(timestamp), maxStep);
    // The window moves before the scene advances, so the snow steps against its new position.
    if (moveAge_) stepWindowMove(dt);
    scene_->advance(dt, true);
    last_ = timestamp;
    QWidget::update();
}

void PreviewSurface::stepWindowMove(double dt) {
    // If motion or accumulation is turned off midway, the window returns home at once without
    // shedding.
    if (!scene_->allowsDecorativeMotion() || !scene_->options().accumulation) {
        positionWindow(0, dt, false);
        moveAge_.reset();
        return;
    }
    const double age = *moveAge_ + dt;
    const double out = clamp01((age - moveOutStart) / moveOutDuration);
    const double back = clamp01((age - moveBackStart) / moveBackDuration);
    // The offset is the way out minus the way back: out 1 and back 0.25 leave it at three quarters
    // of moveDistance, and both at 1 bring it home. Snow is shed only until the return begins.
    positionWindow(moveDistance * (out - back), dt, back == 0);
    if (age < moveEnd) {
        moveAge_ = age;
    } else {
        moveAge_.reset();
    }
}

void PreviewSurface::positionWindow(double offset, double interval, bool sheds) {
    const Rect& home = DemoScene::desktopWindow;
    Ledge ledge;
    ledge.id = sampleLedge;
    // An offset of 50 moves the window 50 across and 10 down; the visible span, 15 in from each
    // side, shifts with it.
    ledge.frame = Rect{home.minX() + offset, home.minY() + 0.2 * offset, home.width(), home.height()};
    ledge.visible = {{home.minX() + 15 + offset, home.maxX() - 15 + offset}};
    const auto& ledges = scene_->ledges();
    // An unchanged ledge is not set again, so a resting window causes no further ledge updates.
    if (!ledges.empty() && ledges.front() == ledge) return;
    scene_->setLedges({ledge}, interval, {}, sheds);
}

void PreviewSurface::play(PreviewEffect effect) {
    readReduceMotion();
    if (!scene_->options().accumulation || !scene_->allowsDecorativeMotion()) return;
    // Old powder, a drag and an unfinished move are cleared and the window put home, so each
    // effect starts from the same state.
    scene_->clearTransientPowder();
    scene_->cancelDrag();
    moveAge_.reset();
    positionWindow(0, 0.03, false);
    switch (effect) {
        case PreviewEffect::slide:
            scene_->replayPowderSlide(sampleLedge);
            break;
        case PreviewEffect::windowMove:
            scene_->seedPowder(sampleLedge, demoDepth);
            // Only starts the clock; frame() carries out the move step by step.
            moveAge_ = 0.0;
            break;
        case PreviewEffect::gust:
            scene_->replayGust(sampleLedge);
            break;
    }
}

void PreviewSurface::present(const SnowOptions& options, const std::optional<PreviewReplay>& replay, bool playing) {
    // Compared before setOptions(), which overwrites the old value.
    const bool accumulationOn = !scene_->options().accumulation && options.accumulation;
    scene_->setOptions(options);
    const bool nowPlaying = options.accumulation && playing;
    // Once playing stops, the mouse handlers no longer reach the scene, so an open drag would
    // never be finished.
    if (playing_ && !nowPlaying) scene_->cancelDrag();
    playing_ = nowPlaying;
    // A new replay wins over the slide that plays when accumulation is turned on, so the two do
    // not both start.
    if (replay && replay != replay_) {
        play(replay->effect);
    } else if (accumulationOn) {
        play(PreviewEffect::slide);
    }
    // A token is seen once, also when it could not play.
    replay_ = replay;
    QWidget::update();
}

Point PreviewSurface::previewPoint(const QPointF& position) const {
    const Rect& world = DemoScene::frame;
    // Each axis scales on its own: x 100 in a 400-wide widget is a quarter of the scene's width.
    // The minimum of 1 avoids dividing by zero.
    return {position.x() * world.width() / std::max(width(), 1), position.y() * world.height() / std::max(height(), 1)};
}

void PreviewSurface::mousePressEvent(QMouseEvent* event) {
    if (!playing_) return QWidget::mousePressEvent(event);
    const Point p = previewPoint(event->position());
    // A stack under the pointer is picked up first; failing that, a press within rollReach above
    // or below the ledge's top starts a roll.
    if (const auto stack = scene_->pickupStack(p)) {
        scene_->beginPickup(stack->id, p);
    } else if (!scene_->ledges().empty()) {
        const Ledge& ledge = scene_->ledges().front();
        if (std::abs(p.y - ledge.frame.minY()) < rollReach) scene_->beginRoll(ledge.id, p);
    }
    QWidget::update();
}

void PreviewSurface::mouseMoveEvent(QMouseEvent* event) {
    if (!playing_) return QWidget::mouseMoveEvent(event);
    scene_->moveDrag(previewPoint(event->position()));
}

void PreviewSurface::mouseReleaseEvent(QMouseEvent* event) {
    if (!playing_) return QWidget::mouseReleaseEvent(event);
    scene_->finishDrag(previewPoint(event->position()));
}

void PreviewSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    canvas_.draw(&painter, Size{static_cast<double>(width()), static_cast<double>(height())});
    if (cornerRadius_ > 0) {
        // Corners outside the rounded shape take the background behind the preview.
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outside;
        outside.addRect(rect());
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
        // Without a parent the widget's own background color fills the corners.
        QWidget* behind = parentWidget() ? parentWidget() : this;
        painter.fillPath(outside.subtracted(shape), behind->palette().color(behind->backgroundRole()));
    }
}

}  // namespace quill
