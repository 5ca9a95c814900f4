/*
 * Builds the Snow page as one column and wires it to the stored options and the shared state.
 * Input goes one way: the sliders and switches write options, and the replay buttons write a token
 * into the state. The subscriptions made at the end of the constructor bring those changes back to
 * the preview through a single function. The gust hint follows the wind option and takes its gap
 * along when it hides.
 */
#include "settings/ui/SnowSection.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "settings/Preferences.h"
#include "settings/SettingsState.h"
#include "settings/ui/OptionSlider.h"
#include "settings/ui/OptionToggle.h"
#include "settings/ui/PresetRow.h"
#include "settings/ui/PreviewSurface.h"
#include "settings/ui/ReplayRow.h"
#include "settings/ui/SettingsStyle.h"
#include "settings/ui/SnowPlaySwitch.h"

namespace quill {

namespace {

constexpr int sectionSpacing = 14;
constexpr int columnSpacing = 9;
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
        // The size is measured once from the font set above; the 2 px are slack on top of the
        // measured text width.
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

}  // namespace

// Shares the slider's formatting, so both give the same text for a value.
QString SnowSection::percentText(double value) { return OptionSlider::percentText(value); }

SnowSection::SnowSection(Preferences& preferences, SettingsState& state, std::function<void(bool)> setSnowPlay,
                         std::function<bool()> reduceMotion, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    preview_ = new PreviewSurface(nullptr, this);
    preview_->setFixedHeight(previewHeight);
    preview_->setCornerRadius(12);
    // Calling an empty std::function throws, so the wrapper answers false when no reader was
    // given. It holds its own copy, and the original is still handed to the replay row below.
    preview_->reduceMotion = [reduceMotion] { return reduceMotion && reduceMotion(); };
    // As a child of the preview the mark lies above it and is deleted with it; it takes no part in
    // the column's layout.
    new PreviewMark(preview_);
    column->addWidget(preview_);
    column->addItem(gap(sectionSpacing));
    column->addWidget(new PresetRow(preferences, this));
    column->addItem(gap(sectionSpacing));

    column->addWidget(new OptionSlider(QStringLiteral("Intensity"), preferences, &SnowOptions::intensity, this));
    column->addItem(gap(columnSpacing));
    column->addWidget(new OptionSlider(QStringLiteral("Wind"), preferences, &SnowOptions::wind, this));
    auto* fallingSnow = new SwitchToggle(QStringLiteral("Show falling snow"), this);
    bindOption(fallingSnow, preferences, &SnowOptions::fallingSnow);
    auto* accumulation = new SwitchToggle(QStringLiteral("Let snow collect on windows"), this);
    bindOption(accumulation, preferences, &SnowOptions::accumulation);
    // The casts give the list a single element type. setSnowPlay is moved into the switch here and
    // must not be used further down.
    for (QWidget* toggle : {static_cast<QWidget*>(fallingSnow), static_cast<QWidget*>(accumulation),
                            static_cast<QWidget*>(new SnowPlaySwitch(state, std::move(setSnowPlay), this))}) {
        column->addItem(gap(columnSpacing));
        column->addWidget(toggle);
    }
    column->addItem(gap(sectionSpacing));

    replayRow_ = new ReplayRow(preferences, state, reduceMotion, this);
    column->addWidget(replayRow_);
    // The column owns this spacer; the pointer is kept so that showGustCaption() can collapse it.
    gustGap_ = gap(sectionSpacing);
    column->addItem(gustGap_);
    gustCaption_ = SettingsStyle::caption(QStringLiteral("Automatic gusts start at 35% wind."), this);
    column->addWidget(gustCaption_);
    column->addItem(gap(sectionSpacing));
    column->addWidget(SettingsStyle::caption(
        QStringLiteral("Snow Play: roll and stack balls. Flick a loose ball at a snowman to break it."), this));
    column->addStretch();

    // The callback touches the caption and its gap, so both are created before this subscription.
    // A wind of 0.3 is below 0.35 and shows the hint; 0.4 hides it.
    connections_.push_back(
        preferences.observeOptions([this](const SnowOptions& o) { showGustCaption(o.wind < gustCaptionBelowWind); }));
    // The preview shows the options, the last replay and Snow Play.
    auto present = [this, &preferences, &state] {
        preview_->present(preferences.options(), state.replay.get(), state.snowPlay.get());
    };
    // Each trigger sends all three current values. A change of options thus hands over the old
    // replay token again, which is harmless because the preview plays a token only once.
    connections_.push_back(preferences.onOptionsChange([present](const SnowOptions&) { present(); }));
    connections_.push_back(state.snowPlay.onChange([present](bool) { present(); }));
    connections_.push_back(state.replay.onChange([present](const std::optional<PreviewReplay>&) { present(); }));
    // Shows the present values without waiting for a first change.
    present();
}

SnowSection::~SnowSection() = default;

// Only the replay row needs the push, since the preview reads the setting on every frame.
void SnowSection::refreshReduceMotion() { replayRow_->refreshReduceMotion(); }

void SnowSection::showGustCaption(bool show) {
    // isVisibleTo() tells whether the caption would show if the section did. isVisible() would be
    // false for as long as the section itself is not on screen, and the comparison would go wrong
    // then.
    if (show == gustCaption_->isVisibleTo(this)) return;
    // The caption's gap goes with it.
    gustGap_->changeSize(0, show ? sectionSpacing : 0, QSizePolicy::Minimum, QSizePolicy::Preferred);
    gustCaption_->setVisible(show);
    // A layout does not notice a changed spacer by itself; without this it would keep the old gap.
    layout()->invalidate();
}

}  // namespace quill
