/*
 * Builds the Christmas page as one column and routes its commands. A row's command goes through
 * perform, which writes it to the shared state, where an observer hands it to the preview, and
 * then calls the desktop callback if there is one. Hiding or destroying the section empties the
 * stored command, because observing delivers the current value at once and a later section would
 * otherwise play an old one.
 */
#include "settings/ui/ChristmasSection.h"

#include <QCheckBox>
#include <QHideEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "christmas/ChristmasCommand.h"
#include "settings/Preferences.h"
#include "settings/SettingsState.h"
#include "settings/StudioSession.h"
#include "settings/ui/DeliveryRows.h"
#include "settings/ui/DockSnowRow.h"
#include "settings/ui/OptionToggle.h"
#include "settings/ui/PreviewSurface.h"
#include "settings/ui/SantaRow.h"
#include "settings/ui/SettingsStyle.h"
#include "settings/ui/ShownPoll.h"
#include "settings/ui/SwitchToggle.h"
#include "settings/ui/VehicleRows.h"
#include "settings/ui/VisitorRow.h"

namespace quill {

namespace {

constexpr int rowSpacing = 12;
constexpr int blockSpacing = 9;

}  // namespace

// Qt takes a single ampersand in button text as a shortcut marker and hides it, so "Snow & Ice"
// has to be passed as "Snow && Ice".
QString ChristmasSection::literalButtonText(const QString& text) {
    QString copy = text;
    return copy.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

ChristmasSection::ChristmasSection(Preferences& preferences, SettingsState& state, StudioSession& studio,
                                   ChristmasCallbacks callbacks, VisitorControls visitors,
                                   std::function<bool()> reduceMotion, QWidget* parent)
    : QWidget(parent), state_(state), performChristmas_(callbacks.performChristmas) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rowSpacing);
    const PerformChristmas perform = [this](const ChristmasAction& action) { this->perform(action); };
    // Created before the rows, since the Santa and visitor rows are given its value.
    reduceMotion_ = new PolledValue<bool>(this, statusPollMs, reduceMotion);

    preview_ = new PreviewSurface(&studio.preview(), this);
    preview_->setFixedHeight(previewHeight);
    preview_->setCornerRadius(12);
    // The preview asks the function itself instead of the polled value; an empty function counts
    // as motion allowed.
    preview_->reduceMotion = [reduceMotion] { return reduceMotion && reduceMotion(); };
    column->addWidget(preview_);

    auto* christmas = new SwitchToggle(QStringLiteral("Christmas Mode"), this);
    bindOption(christmas, preferences, &SnowOptions::christmas);
    column->addWidget(christmas);

    // The Christmas commands work in Christmas mode only.
    auto* block = new QWidget(this);
    auto* blockRows = new QVBoxLayout(block);
    blockRows->setContentsMargins(0, 0, 0, 0);
    blockRows->setSpacing(blockSpacing);
    blockRows->addWidget(new SantaRow(preferences, reduceMotion_->value, perform, block));
    delivery_ = new DeliveryRows(callbacks.desktopDeliveryStatus, perform, block);
    blockRows->addWidget(delivery_);
    vehicle_ = new VehicleRows(preferences, state_, callbacks, perform, block);
    blockRows->addWidget(vehicle_);
    blockRows->addWidget(new DockSnowRow(preferences, state_.dockVisible, callbacks.requestDockDetection, block));
    column->addWidget(block);

    auto* bottomSnow = new QCheckBox(QStringLiteral("Snow along the screen bottom"), this);
    bindOption(bottomSnow, preferences, &SnowOptions::bottomSnow, &SnowOptions::accumulation);
    column->addWidget(bottomSnow);
    column->addWidget(new VisitorRow(preferences, studio, std::move(visitors), reduceMotion_->value, this));

    auto* motionCaption =
        SettingsStyle::caption(QStringLiteral("Character walks are paused with Reduce Motion."), this);
    column->addWidget(motionCaption);
    auto* message = SettingsStyle::caption(defaultMessage(), this);
    message->setObjectName(QStringLiteral("christmas-message"));
    column->addWidget(message);
    column->addStretch();

    // Runs once right here, so the block starts in the state that fits the stored option.
    // Disabling the block disables the rows inside it; the bottom snow and the visitors are
    // outside and stay usable.
    connections_.push_back(
        preferences.observeOptions([block](const SnowOptions& o) { block->setEnabled(o.christmas); }));
    connections_.push_back(reduceMotion_->value.observe([motionCaption](bool on) { motionCaption->setVisible(on); }));
    // No message and an empty one both show the default hint.
    connections_.push_back(state_.christmasMessage.observe([message](const std::optional<std::string>& text) {
        message->setText(text && !text->empty() ? QString::fromStdString(*text) : defaultMessage());
    }));
    connections_.push_back(state_.christmasCommand.observe(
        [this](const std::optional<ChristmasCommand>& command) { preview_->presentChristmas(command); }));
}

ChristmasSection::~ChristmasSection() {
    // The connections go first, so the reset below does not reach this section's observers while
    // it is being torn down.
    connections_.clear();
    state_.christmasCommand = std::nullopt;
}

QWidget* ChristmasSection::windowChoices() const { return vehicle_->windowChoices(); }

// Writing the state notifies on each write, so the same action pressed twice is presented twice.
// The preview gets its command before the desktop callback runs.
void ChristmasSection::perform(const ChristmasAction& action) {
    // The preview plays the command whatever the desktop answers.
    state_.christmasCommand = ChristmasCommand(action);
    if (performChristmas_) performChristmas_(action);
}

void ChristmasSection::refresh() {
    reduceMotion_->refresh();
    delivery_->refresh();
    vehicle_->refresh();
}

// The observers stay connected while hidden, so the reset also reaches the preview, as an empty
// command.
void ChristmasSection::hideEvent(QHideEvent* event) {
    // Coming back must not play the last command again; a minimised window is no leaving.
    if (!event->spontaneous()) state_.christmasCommand = std::nullopt;
    QWidget::hideEvent(event);
}

}  // namespace quill
