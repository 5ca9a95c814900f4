/*
 * Builds the decoration studio as one column of rows, then ties it to the desktop's scene, the
 * preview's scene, the preferences and the session. A palette press goes through place() to the
 * desktop scene; the item change comes back through an observer that mirrors the items into the
 * preview and refreshes the palette. Edits made in the preview travel the other way, through the
 * session. Notices and the clear confirmation are session values that the observers made in the
 * constructor turn into labels and a message box. Those observers capture the section, so their
 * connections must go before the rest of it does.
 */
#include "settings/ui/DecorationSettings.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "decorations/DecorationScene.h"
#include "settings/Preferences.h"
#include "settings/StudioSession.h"
#include "settings/ui/ArrangeRow.h"
#include "settings/ui/DecorateHeader.h"
#include "settings/ui/DecorateSwitchRow.h"
#include "settings/ui/DecorationGroupChips.h"
#include "settings/ui/DecorationInspectorSlot.h"
#include "settings/ui/DecorationPalette.h"
#include "settings/ui/SettingsStyle.h"
#include "settings/ui/StudioPreview.h"
#include "snow/SnowScene.h"

namespace quill {

const std::vector<DecorationSettings::Group>& DecorationSettings::groups() {
    using K = DecorationKind;
    // Built on the first call and kept, so the returned reference stays valid. "All" has to stay
    // first, because kinds() falls back to the front entry.
    static const std::vector<Group> list{
        {"All", {allDecorationKinds.begin(), allDecorationKinds.end()}},
        {"Greenery", {K::tree, K::wreath, K::holly, K::star}},
        {"Lights", {K::lights, K::candle, K::bells, K::redBauble, K::goldBauble}},
        {"Little things",
         {K::gift, K::stocking, K::candyCane, K::gingerbread, K::santaHat, K::snowGlobe, K::cocoa, K::boat}},
    };
    return list;
}

std::vector<DecorationKind> DecorationSettings::kinds(const std::string& group) {
    for (const Group& g : groups()) {
        // Compares the text, not the pointer: "Lights" gives its five kinds, while an unknown name
        // such as "Light" runs through the loop and gets the "All" list.
        if (group == g.name) return g.kinds;
    }
    return groups().front().kinds;
}

DecorationSettings::DecorationSettings(Preferences& preferences, StudioSession& session, QWidget* parent)
    : QWidget(parent), preferences_(preferences), session_(session) {
    auto* column = new QVBoxLayout(this);
    // A little room on the right keeps the controls clear of the scroll bar.
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(rowSpacing);
    DecorationScene& d = decorations();
    column->addWidget(new DecorateHeader(preferences_, this));

    preview_ = new StudioPreviewSurface(session_.preview(), this);
    preview_->setFixedHeight(previewHeight);
    preview_->setCornerRadius(12);
    preview_->edited = [this] { session_.applyPreviewEdit(); };
    column->addWidget(preview_);

    column->addWidget(new DecorateSwitchRow(d, preferences_, this));
    column->addWidget(new DecorationGroupChips(session_.decorationGroup, this));
    palette_ = new DecorationPalette(this);
    palette_->chosen = [this](DecorationKind kind) { place(kind); };
    column->addWidget(palette_);
    inspectorSlot_ = new DecorationInspectorSlot(d, preferences_, this);
    column->addWidget(inspectorSlot_);
    column->addWidget(new ArrangeRow(session_, preferences_, this));

    column->addWidget(
        SettingsStyle::caption(QStringLiteral("Arrange spaces items by their size, keeps lights near the top, and "
                                              "avoids the Dock. Crowded areas stay unchanged."),
                               this));
    auto* arrangementMessage = SettingsStyle::caption(QString(), this);
    arrangementMessage->setObjectName(QStringLiteral("arrangement-message"));
    column->addWidget(arrangementMessage);
    auto* message = SettingsStyle::caption(QString(), this);
    message->setObjectName(QStringLiteral("studio-message"));
    column->addWidget(message);
    column->addStretch();

    // The studio's preview mirrors the desktop's items, selection and edit mode, and shows
    // Christmas mode as the options have it. Each observer starts from the current value, so
    // changes made while the section was away (on the desktop, by deliveries) show at once.
    christmas_ = preferences_.options().christmas;
    DecorationScene& preview = session_.preview().decorations();
    // Items are mirrored before the selection is set, so the selected id can match an item the
    // preview already holds.
    session_.mirrorDesktop();
    if (preview.mouseInteraction() != d.mouseInteraction()) preview.setMouseInteraction(d.mouseInteraction());
    preview.setSelectedID(d.selectedID());
    // An added or removed item changes the preview and also whether there is room for another,
    // hence both calls.
    connections_.push_back(d.onItemsChange([this](const std::vector<DecorationItem>&) {
        session_.mirrorDesktop();
        syncPalette();
    }));
    connections_.push_back(d.onSelectedIDChange(
        [this](const std::optional<Uuid>& id) { session_.preview().decorations().setSelectedID(id); }));
    connections_.push_back(d.onMouseInteractionChange([this](const bool& on) {
        DecorationScene& preview = session_.preview().decorations();
        if (preview.mouseInteraction() != on) preview.setMouseInteraction(on);
    }));
    connections_.push_back(preferences_.onOptionsChange([this](const SnowOptions& o) {
        // This runs on a change to any option; christmas_ remembers the last value seen, so moving
        // a snow slider, for example, stops here.
        if (o.christmas == christmas_) return;
        christmas_ = o.christmas;
        SnowScene& preview = session_.preview();
        if (preview.options().christmas != christmas_) {
            // Starts from the preview's own options and changes one field, so the desktop's other
            // options do not spill into the preview.
            SnowOptions options = preview.options();
            options.christmas = christmas_;
            preview.setOptions(options);
        }
        palette_->setEnabled(christmas_);
    }));
    // The observer above returns early while the mode is unchanged, so the starting state is set
    // by hand.
    palette_->setEnabled(christmas_);
    connections_.push_back(session_.decorationGroup.observe([this](const std::string&) { syncPalette(); }));

    // Makes a handler bound to one label. A missing text hides the label as well as emptying it,
    // so it takes no space in the column.
    auto showText = [](QLabel* label) {
        return [label](const std::optional<std::string>& text) {
            label->setText(text ? QString::fromStdString(*text) : QString());
            label->setVisible(text.has_value());
        };
    };
    // The scene's observer reports later changes, so the present message is shown once by calling
    // the handler directly.
    showText(arrangementMessage)(d.arrangementMessage());
    connections_.push_back(d.onArrangementMessageChange(showText(arrangementMessage)));
    connections_.push_back(session_.message.observe(showText(message)));
    connections_.push_back(session_.confirmDecorationClear.observe([this](bool show) { showConfirmation(show); }));
}

DecorationSettings::~DecorationSettings() {
    // Dropped first, so that resetting the flag below does not call back into showConfirmation()
    // during destruction.
    connections_.clear();
    // The confirmation goes with the section; its flag must not outlive it and hold Escape back.
    if (confirmation_) {
        // Cuts the finished handler, which must not run on a half-destroyed section. The box
        // itself is a child and is deleted with it.
        confirmation_->disconnect(this);
        session_.confirmDecorationClear = false;
    }
}

// The desktop's real scene, not the preview's; the preview's is reached through
// session_.preview().decorations().
DecorationScene& DecorationSettings::decorations() { return session_.desktop().decorations(); }

DecorationInspector* DecorationSettings::inspector() const { return inspectorSlot_->inspector(); }

void DecorationSettings::place(DecorationKind kind) {
    const std::optional<Uuid> placed = decorations().place(kind, 0, std::nullopt, session_.desktop().displays());
    // A successful placement also clears an earlier notice; without a placed id the text about
    // making room appears.
    session_.message = placed ? std::nullopt : std::optional<std::string>(fullMessage().toStdString());
}

void DecorationSettings::syncPalette() {
    // The kinds come first because cells() returns the cells on show; the other way round, a group
    // change would update the old group's cells.
    palette_->showKinds(kinds(session_.decorationGroup.get()));
    const bool room = decorations().items().size() < static_cast<std::size_t>(DecorationScene::limit);
    // This combines with the palette's own enabled state: Qt keeps a child of a disabled parent
    // disabled, so a cell can be pressed only with Christmas mode on and room left. At exactly
    // `limit` items the cells are off, at one fewer they are on.
    for (DecorationPaletteCell* cell : palette_->cells()) cell->setEnabled(room);
}

void DecorationSettings::showConfirmation(bool show) {
    if (!show) {
        if (confirmation_) {
            QMessageBox* box = confirmation_;
            confirmation_ = nullptr;
            // Disconnected before close(), which would otherwise emit finished and run the handler
            // again.
            box->disconnect(this);
            box->close();
            // Deletion waits for the event loop, since this can be reached from within the box's
            // own finished signal: the handler lowers the flag and the flag's observer calls here.
            box->deleteLater();
        }
        return;
    }
    // A repeated request leaves the open box as it is.
    if (confirmation_) return;
    confirmation_ = new QMessageBox(this);
    confirmation_->setIcon(QMessageBox::Warning);
    confirmation_->setText(QStringLiteral("Remove all decorations?"));
    confirmation_->setInformativeText(QStringLiteral("This removes your saved decoration layout."));
    QPushButton* remove = confirmation_->addButton(QStringLiteral("Remove All"), QMessageBox::DestructiveRole);
    QPushButton* cancel = confirmation_->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Return and Escape both land on Cancel, so removing everything takes a deliberate press.
    confirmation_->setDefaultButton(cancel);
    confirmation_->setEscapeButton(cancel);
    confirmation_->setWindowModality(Qt::WindowModal);
    // Every way of closing the box ends here: either button, Escape, the window's close button.
    connect(confirmation_, &QDialog::finished, this, [this, remove] {
        // Read before the flag is lowered, because lowering it leads to showConfirmation(false),
        // which sets confirmation_ to null.
        const bool removeAll = confirmation_ && confirmation_->clickedButton() == remove;
        if (removeAll) decorations().clear();
        session_.confirmDecorationClear = false;
    });
    // Returns at once; the answer arrives through the finished handler.
    confirmation_->open();
}

}  // namespace quill
