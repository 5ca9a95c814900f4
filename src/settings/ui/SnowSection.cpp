#include "settings/ui/SnowSection.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "settings/Preferences.h"
#include "settings/SettingsState.h"
#include "settings/ui/PreviewSurface.h"
#include "settings/ui/ProminentButton.h"
#include "settings/ui/SettingsStyle.h"
#include "settings/ui/SwitchToggle.h"

namespace quill {

namespace {

constexpr int sliderSteps = 1000;
constexpr int sectionSpacing = 14;
constexpr int columnSpacing = 9;
constexpr int presetSpacing = 7;
constexpr int replaySpacing = 6;
constexpr int titleWidth = 67;
constexpr int valueWidth = 37;
constexpr int captionInset = 12;

// The "LIVE PREVIEW" mark over the preview: painted, so it is no accessible text, and
// transparent for the mouse, so presses reach the preview.
class PreviewMark : public QWidget {
public:
    explicit PreviewMark(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont f = SettingsStyle::font(SettingsStyle::Text::caption2);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.3);
        setFont(f);
        const QFontMetrics fm(f);
        setFixedSize(fm.horizontalAdvance(text()) + 2, fm.height());
        move(captionInset, captionInset);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    static QString text() { return QStringLiteral("LIVE PREVIEW"); }
};

// A gap of `size` that gives way when the fixed window has no room for it, so the content fits
// with larger desktop fonts instead of being clipped.
QSpacerItem* gap(int size) { return new QSpacerItem(0, size, QSizePolicy::Minimum, QSizePolicy::Preferred); }

int sliderPosition(double value) { return static_cast<int>(std::lround(value * sliderSteps)); }

}  // namespace

QString SnowSection::percentText(double value) {
    // std::lround takes halves away from zero: 0.125 shows as 13%.
    return QString::number(std::lround(value * 100)) + QLatin1Char('%');
}

SnowSection::SnowSection(Preferences& preferences, SettingsState& state, std::function<void(bool)> setSnowPlay,
                         std::function<bool()> reduceMotion, QWidget* parent)
    : QWidget(parent),
      preferences_(preferences),
      state_(state),
      setSnowPlay_(std::move(setSnowPlay)),
      reduceMotion_(std::move(reduceMotion)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    preview_ = new PreviewSurface(nullptr, this);
    preview_->setFixedHeight(previewHeight);
    preview_->setCornerRadius(12);
    preview_->reduceMotion = [this] { return reduceMotion_ && reduceMotion_(); };
    new PreviewMark(preview_);
    column->addWidget(preview_);
    column->addItem(gap(sectionSpacing));

    auto* presetRow = new QHBoxLayout;
    presetRow->setSpacing(presetSpacing);
    for (std::size_t i = 0; i < presets_.size(); ++i) {
        presets_[i] = new ProminentButton(QString::fromUtf8(SnowOptions::names[i]), this);
        connect(presets_[i], &QAbstractButton::clicked, this,
                [this, i] { preferences_.setOptions(preferences_.options().applyingPreset(static_cast<int>(i))); });
        presetRow->addWidget(presets_[i]);
    }
    presetRow->addStretch();
    column->addLayout(presetRow);
    column->addItem(gap(sectionSpacing));

    auto* controls = new QVBoxLayout;
    controls->setSpacing(0);
    controls->addWidget(makeSliderRow(QStringLiteral("Intensity"), intensity_, intensityValue_));
    controls->addItem(gap(columnSpacing));
    controls->addWidget(makeSliderRow(QStringLiteral("Wind"), wind_, windValue_));
    connect(intensity_, &QSlider::valueChanged, this, [this](int v) {
        preferences_.update([v](SnowOptions& o) { o.intensity = static_cast<double>(v) / sliderSteps; });
    });
    connect(wind_, &QSlider::valueChanged, this, [this](int v) {
        preferences_.update([v](SnowOptions& o) { o.wind = static_cast<double>(v) / sliderSteps; });
    });

    fallingSnow_ = new SwitchToggle(QStringLiteral("Show falling snow"), this);
    accumulation_ = new SwitchToggle(QStringLiteral("Let snow collect on windows"), this);
    snowPlay_ = new SwitchToggle(QStringLiteral("Snow Play"), this);
    connect(fallingSnow_, &QAbstractButton::clicked, this,
            [this](bool on) { preferences_.update([on](SnowOptions& o) { o.fallingSnow = on; }); });
    connect(accumulation_, &QAbstractButton::clicked, this,
            [this](bool on) { preferences_.update([on](SnowOptions& o) { o.accumulation = on; }); });
    connect(snowPlay_, &QAbstractButton::clicked, this, [this](bool on) {
        if (setSnowPlay_) setSnowPlay_(on);
        // The application may refuse; the switch shows what holds afterwards.
        const QSignalBlocker block(snowPlay_);
        snowPlay_->setChecked(state_.snowPlay.get());
    });
    for (SwitchToggle* t : {fallingSnow_, accumulation_, snowPlay_}) {
        controls->addItem(gap(columnSpacing));
        controls->addWidget(t);
    }
    column->addLayout(controls);
    column->addItem(gap(sectionSpacing));

    replayRow_ = new QWidget(this);
    auto* replays = new QHBoxLayout(replayRow_);
    replays->setContentsMargins(0, 0, 0, 0);
    replays->setSpacing(replaySpacing);
    const std::pair<const char*, PreviewEffect> replayButtons[] = {{"Replay powder slide", PreviewEffect::slide},
                                                                   {"Replay window move", PreviewEffect::windowMove},
                                                                   {"Replay gust", PreviewEffect::gust}};
    for (const auto& [title, effect] : replayButtons) {
        auto* button = new QPushButton(QString::fromUtf8(title), replayRow_);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this,
                [this, effect = effect] { state_.replay = PreviewReplay(effect); });
        // The buttons share the row: air around their titles where the font leaves room.
        replays->addWidget(button, button->sizeHint().width());
    }
    column->addWidget(replayRow_);

    gustGap_ = gap(sectionSpacing);
    column->addItem(gustGap_);
    gustCaption_ = SettingsStyle::caption(QStringLiteral("Automatic gusts start at 35% wind."), this);
    column->addWidget(gustCaption_);
    column->addItem(gap(sectionSpacing));
    playCaption_ = SettingsStyle::caption(
        QStringLiteral("Snow Play: roll and stack balls. Flick a loose ball at a snowman to break it."), this);
    column->addWidget(playCaption_);
    column->addStretch();

    reduceMotionOn_ = reduceMotion_ && reduceMotion_();
    reduceMotionPoll_.setInterval(reduceMotionPollMs);
    connect(&reduceMotionPoll_, &QTimer::timeout, this, &SnowSection::refreshReduceMotion);

    connections_.push_back(preferences_.onOptionsChange([this](const SnowOptions&) { sync(); }));
    connections_.push_back(state_.snowPlay.onChange([this](bool) { sync(); }));
    connections_.push_back(state_.canPlay.onChange([this](bool) { sync(); }));
    connections_.push_back(state_.replay.onChange([this](const std::optional<PreviewReplay>&) { sync(); }));
    sync();
}

SnowSection::~SnowSection() = default;

QWidget* SnowSection::makeSliderRow(const QString& title, QSlider*& slider, QLabel*& value) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel(title, row);
    name->setFixedWidth(titleWidth);
    layout->addWidget(name);
    slider = new QSlider(Qt::Horizontal, row);
    slider->setRange(0, sliderSteps);
    // Arrow keys move by 1%, page keys by 10%.
    slider->setSingleStep(sliderSteps / 100);
    slider->setPageStep(sliderSteps / 10);
    slider->setAccessibleName(title);
    layout->addWidget(slider, 1);
    value = new QLabel(row);
    value->setFixedWidth(valueWidth);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Fixed-width digits, so the value does not shift while the slider moves.
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPointSizeF(font().pointSizeF());
    value->setFont(digits);
    SettingsStyle::makeSecondary(value);
    layout->addWidget(value);
    return row;
}

void SnowSection::sync() {
    const SnowOptions& o = preferences_.options();
    for (std::size_t i = 0; i < presets_.size(); ++i) {
        presets_[i]->setAccent(o.applyingPreset(static_cast<int>(i)) == o);
    }
    {
        const QSignalBlocker a(intensity_), b(wind_), c(fallingSnow_), d(accumulation_), e(snowPlay_);
        // A drag in progress keeps its own position; the stored value follows it.
        if (!intensity_->isSliderDown()) intensity_->setValue(sliderPosition(o.intensity));
        if (!wind_->isSliderDown()) wind_->setValue(sliderPosition(o.wind));
        fallingSnow_->setChecked(o.fallingSnow);
        accumulation_->setChecked(o.accumulation);
        snowPlay_->setChecked(state_.snowPlay.get());
    }
    intensityValue_->setText(percentText(o.intensity));
    windValue_->setText(percentText(o.wind));
    snowPlay_->setEnabled(state_.canPlay.get());
    replayRow_->setEnabled(o.accumulation && !reduceMotionOn_);
    const bool showGustCaption = o.wind < gustCaptionBelowWind;
    if (showGustCaption != gustCaption_->isVisibleTo(this)) {
        // The caption's gap goes with it.
        gustGap_->changeSize(0, showGustCaption ? sectionSpacing : 0, QSizePolicy::Minimum, QSizePolicy::Preferred);
        gustCaption_->setVisible(showGustCaption);
        layout()->invalidate();
    }
    preview_->present(o, state_.replay.get(), state_.snowPlay.get());
}

void SnowSection::refreshReduceMotion() {
    const bool on = reduceMotion_ && reduceMotion_();
    if (on == reduceMotionOn_) return;
    reduceMotionOn_ = on;
    sync();
}

void SnowSection::showEvent(QShowEvent*) {
    refreshReduceMotion();
    reduceMotionPoll_.start();
}

void SnowSection::hideEvent(QHideEvent*) { reduceMotionPoll_.stop(); }

}  // namespace quill
