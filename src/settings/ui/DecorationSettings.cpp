#include "settings/ui/DecorationSettings.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "decorations/DecorationScene.h"
#include "settings/Preferences.h"
#include "settings/StudioSession.h"
#include "settings/ui/DecorationInspector.h"
#include "settings/ui/DecorationPalette.h"
#include "settings/ui/SettingsStyle.h"
#include "settings/ui/StudioPreview.h"
#include "settings/ui/SwitchToggle.h"
#include "snow/SnowScene.h"

namespace quill {

namespace {

// A group chip: the name on a capsule tinted with the accent while it is the chosen group.
class Chip : public QAbstractButton {
public:
    Chip(const QString& name, QWidget* parent) : QAbstractButton(parent) {
        setText(name);
        setCheckable(true);
        QFont f = SettingsStyle::font(SettingsStyle::Text::caption);
        f.setWeight(QFont::Medium);
        setFont(f);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        return {fm.horizontalAdvance(text()) + 20, fm.height() + 14};
    }

protected:
    void nextCheckState() override {}  // the chosen group decides, not the click
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath capsule;
        capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
        if (isChecked()) {
            QColor tint = SettingsStyle::accent();
            tint.setAlphaF(0.2);
            p.fillPath(capsule, tint);
        }
        if (hasFocus()) {
            p.setPen(QPen(SettingsStyle::accent(), 1.2));
            p.drawPath(capsule);
        }
        p.setPen(SettingsStyle::dimmedUnless(palette().color(QPalette::WindowText), isEnabled()));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

WindowFrames ledgeFrames(const SnowScene& scene) {
    WindowFrames frames;
    for (const Ledge& ledge : scene.ledges()) frames.emplace(ledge.id, ledge.frame);
    return frames;
}

}  // namespace

const std::vector<DecorationSettings::Group>& DecorationSettings::groups() {
    using K = DecorationKind;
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

    auto* header = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* title = new QLabel(QStringLiteral("Make it yours"), this);
    QFont titleFont = SettingsStyle::font(SettingsStyle::Text::body);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    texts->addWidget(title);
    texts->addWidget(SettingsStyle::caption(
        QStringLiteral("Enable Edit Decorations to move and resize. Click a snowman to dress it."), this));
    header->addLayout(texts, 1);
    christmasSwitch_ = new SwitchToggle(QString(), this);
    christmasSwitch_->setAccessibleName(QStringLiteral("Christmas Mode"));
    christmasSwitch_->setToolTip(QStringLiteral("Christmas Mode"));
    christmasSwitch_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(christmasSwitch_, &QAbstractButton::clicked, this,
            [this](bool on) { preferences_.update([on](SnowOptions& o) { o.christmas = on; }); });
    header->addWidget(christmasSwitch_, 0, Qt::AlignVCenter);
    column->addLayout(header);

    preview_ = new StudioPreviewSurface(session_.preview(), this);
    preview_->setFixedHeight(previewHeight);
    preview_->setCornerRadius(12);
    preview_->edited = [this] { session_.applyPreviewEdit(); };
    column->addWidget(preview_);

    switchRow_ = new QWidget(this);
    auto* switches = new QHBoxLayout(switchRow_);
    switches->setContentsMargins(0, 0, 0, 0);
    inFront_ = new SwitchToggle(QStringLiteral("Show in Front of Apps"), switchRow_);
    inFront_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(inFront_, &QAbstractButton::clicked, this, [this](bool on) { decorations().setInFrontOfApps(on); });
    editing_ = new SwitchToggle(QStringLiteral("Edit Decorations"), switchRow_);
    editing_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(editing_, &QAbstractButton::clicked, this, [this](bool on) { decorations().setMouseInteraction(on); });
    switches->addWidget(inFront_);
    switches->addStretch();
    switches->addWidget(editing_);
    column->addWidget(switchRow_);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(chipSpacing);
    for (const Group& group : groups()) {
        auto* chip = new Chip(QString::fromUtf8(group.name), this);
        const std::string name = group.name;
        connect(chip, &QAbstractButton::clicked, this, [this, name] { session_.decorationGroup = name; });
        chips->addWidget(chip);
        chips_.push_back(chip);
    }
    chips->addStretch();
    column->addLayout(chips);

    palette_ = new DecorationPalette(this);
    palette_->chosen = [this](DecorationKind kind) { place(kind); };
    column->addWidget(palette_);

    inspectorHost_ = new QVBoxLayout;
    inspectorHost_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(inspectorHost_);

    auto* actions = new QHBoxLayout;
    count_ = SettingsStyle::caption(QString(), this);
    count_->setWordWrap(false);
    count_->setObjectName(QStringLiteral("decoration-count"));
    actions->addWidget(count_, 0, Qt::AlignVCenter);
    actions->addStretch();
    arrange_ = new QPushButton(QStringLiteral("Arrange"), this);
    connect(arrange_, &QAbstractButton::clicked, this,
            [this] { decorations().arrange(session_.desktop().displays(), ledgeFrames(session_.desktop())); });
    undo_ = new QPushButton(QStringLiteral("Undo Arrange"), this);
    connect(undo_, &QAbstractButton::clicked, this, [this] { decorations().undoArrangement(); });
    clear_ = new QPushButton(QStringLiteral("Clear All"), this);
    connect(clear_, &QAbstractButton::clicked, this, [this] { session_.confirmDecorationClear = true; });
    actions->addWidget(arrange_);
    actions->addWidget(undo_);
    actions->addWidget(clear_);
    column->addLayout(actions);

    column->addWidget(
        SettingsStyle::caption(QStringLiteral("Arrange spaces items by their size, keeps lights near the top, and "
                                              "avoids the Dock. Crowded areas stay unchanged."),
                               this));
    arrangementMessage_ = SettingsStyle::caption(QString(), this);
    arrangementMessage_->setObjectName(QStringLiteral("arrangement-message"));
    column->addWidget(arrangementMessage_);
    message_ = SettingsStyle::caption(QString(), this);
    message_->setObjectName(QStringLiteral("studio-message"));
    column->addWidget(message_);
    column->addStretch();

    // Each observer starts from the current value, so changes made while the section was away
    // (on the desktop, by deliveries) show at once.
    DecorationScene& d = decorations();
    christmas_ = preferences_.options().christmas;
    connections_.push_back(d.onItemsChange([this](const std::vector<DecorationItem>&) { mirrorItems(); }));
    connections_.push_back(d.onSelectedIDChange([this](const std::optional<Uuid>& id) {
        session_.preview().decorations().setSelectedID(id);
        syncSelection();
    }));
    mirrorItems();
    connections_.push_back(d.onMouseInteractionChange([this](const bool& on) {
        DecorationScene& preview = session_.preview().decorations();
        if (preview.mouseInteraction() != on) preview.setMouseInteraction(on);
        const QSignalBlocker block(editing_);
        editing_->setChecked(on);
    }));
    connections_.push_back(d.onInFrontOfAppsChange([this](const bool& on) {
        const QSignalBlocker block(inFront_);
        inFront_->setChecked(on);
    }));
    connections_.push_back(d.onArrangementMessageChange(
        [this](const std::optional<std::string>& text) { setText(arrangementMessage_, text); }));
    connections_.push_back(
        session_.message.observe([this](const std::optional<std::string>& text) { setText(message_, text); }));
    connections_.push_back(session_.decorationGroup.observe([this](const std::string&) { syncGroup(); }));
    connections_.push_back(preferences_.onOptionsChange([this](const SnowOptions& o) {
        if (o.christmas == christmas_) return;
        christmas_ = o.christmas;
        SnowScene& preview = session_.preview();
        if (preview.options().christmas != christmas_) {
            SnowOptions options = preview.options();
            options.christmas = christmas_;
            preview.setOptions(options);
        }
        syncChristmas();
    }));
    connections_.push_back(session_.confirmDecorationClear.observe([this](bool show) { showConfirmation(show); }));
    {
        DecorationScene& preview = session_.preview().decorations();
        if (preview.mouseInteraction() != d.mouseInteraction()) preview.setMouseInteraction(d.mouseInteraction());
        session_.preview().decorations().setSelectedID(d.selectedID());
        const QSignalBlocker b1(editing_), b2(inFront_);
        editing_->setChecked(d.mouseInteraction());
        inFront_->setChecked(d.inFrontOfApps());
    }
    setText(arrangementMessage_, d.arrangementMessage());
    syncSelection();
    syncChristmas();
}

DecorationSettings::~DecorationSettings() {
    connections_.clear();
    // The confirmation goes with the section; its flag must not outlive it and hold Escape back.
    if (confirmation_) {
        confirmation_->disconnect(this);
        session_.confirmDecorationClear = false;
    }
}

DecorationScene& DecorationSettings::decorations() { return session_.desktop().decorations(); }

void DecorationSettings::place(DecorationKind kind) {
    const std::optional<Uuid> placed = decorations().place(kind, 0, std::nullopt, session_.desktop().displays());
    session_.message = placed ? std::nullopt : std::optional<std::string>(fullMessage().toStdString());
}

void DecorationSettings::mirrorItems() {
    session_.mirrorDesktop();
    syncCounts();
    syncSelection();
}

void DecorationSettings::syncSelection() {
    const std::optional<DecorationItem> item = decorations().selected();
    if (inspector_ && (!item || item->id != inspector_->itemID() || item->kind != inspector_->kind())) {
        // The panel may be the sender of this change (Remove, Duplicate): it goes once that is over.
        inspector_->hide();
        inspectorHost_->removeWidget(inspector_);
        inspector_->deleteLater();
        inspector_ = nullptr;
    }
    if (item && !inspector_) {
        inspector_ = new DecorationInspector(*item, decorations(), this);
        inspector_->setEnabled(christmas_);
        inspectorHost_->addWidget(inspector_);
        inspector_->show();
    } else if (inspector_) {
        inspector_->refresh();
    }
}

void DecorationSettings::syncChristmas() {
    {
        const QSignalBlocker block(christmasSwitch_);
        christmasSwitch_->setChecked(christmas_);
    }
    switchRow_->setEnabled(christmas_);
    palette_->setEnabled(christmas_);
    if (inspector_) inspector_->setEnabled(christmas_);
    syncCounts();
}

void DecorationSettings::syncCounts() {
    const DecorationScene& d = decorations();
    const int count = static_cast<int>(d.items().size());
    count_->setText(QStringLiteral("%1 / %2 placed").arg(count).arg(DecorationScene::limit));
    for (DecorationPaletteCell* cell : palette_->cells()) cell->setEnabled(count < DecorationScene::limit);
    arrange_->setEnabled(count > 0 && christmas_);
    undo_->setEnabled(d.canUndoArrangement());
    clear_->setEnabled(count > 0);
}

void DecorationSettings::syncGroup() {
    const std::string& group = session_.decorationGroup.get();
    const std::vector<Group>& list = groups();
    const bool known = std::any_of(list.begin() + 1, list.end(), [&](const Group& g) { return group == g.name; });
    for (std::size_t i = 0; i < chips_.size(); ++i) {
        const bool chosen = known ? group == list[i].name : i == 0;
        chips_[i]->setChecked(chosen);
        chips_[i]->setAccessibleDescription(chosen ? QStringLiteral("Selected") : QString());
    }
    palette_->showKinds(kinds(group));
    syncCounts();
}

void DecorationSettings::setText(QLabel* label, const std::optional<std::string>& text) {
    label->setText(text ? QString::fromStdString(*text) : QString());
    label->setVisible(text.has_value());
}

void DecorationSettings::showConfirmation(bool show) {
    if (!show) {
        if (confirmation_) {
            QMessageBox* box = confirmation_;
            confirmation_ = nullptr;
            box->disconnect(this);
            box->close();
            box->deleteLater();
        }
        return;
    }
    if (confirmation_) return;
    confirmation_ = new QMessageBox(this);
    confirmation_->setIcon(QMessageBox::Warning);
    confirmation_->setText(QStringLiteral("Remove all decorations?"));
    confirmation_->setInformativeText(QStringLiteral("This removes your saved decoration layout."));
    QPushButton* remove = confirmation_->addButton(QStringLiteral("Remove All"), QMessageBox::DestructiveRole);
    QPushButton* cancel = confirmation_->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    confirmation_->setDefaultButton(cancel);
    confirmation_->setEscapeButton(cancel);
    confirmation_->setWindowModality(Qt::WindowModal);
    // Every way of closing the box ends here: either button, Escape, the window's close button.
    connect(confirmation_, &QDialog::finished, this, [this, remove] {
        const bool removeAll = confirmation_ && confirmation_->clickedButton() == remove;
        if (removeAll) decorations().clear();
        session_.confirmDecorationClear = false;
    });
    confirmation_->open();
}

}  // namespace quill
