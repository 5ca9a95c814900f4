/*
 * Assembles the Settings window's content: a header, a section picker and one section page at a
 * time. The tab in the shared state is the single source of truth. A pick only writes it, and its
 * change notice calls showTab(), so changes from elsewhere take the same path. Pages are built
 * when shown and deleted when left, which means that nothing kept only in a page survives a
 * switch. The Christmas and Decorate pages need a StudioSession and stay blank without one.
 */
#include "settings/ui/SnowSettings.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

#include "platform/desktop/ReduceMotion.h"
#include "platform/desktop/Snowflake.h"
#include "settings/Preferences.h"
#include "settings/SettingsState.h"
#include "settings/StudioSession.h"
#include "settings/ui/DecorateWindowChoices.h"
#include "settings/ui/DecorationSettings.h"
#include "settings/ui/SegmentedPicker.h"
#include "settings/ui/SettingsStyle.h"
#include "settings/ui/SnowSection.h"

namespace quill {

namespace {

// Paints the header's emblem, a white snowflake centred on a rounded square with a vertical indigo
// gradient.
class Badge : public QWidget {
public:
    explicit Badge(QWidget* parent) : QWidget(parent) {
        setFixedSize(SnowSettings::badgeSize, SnowSettings::badgeSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient indigo(0, 0, 0, height());
        indigo.setColorAt(0, QColor(104, 98, 236));
        indigo.setColorAt(1, QColor(62, 54, 178));
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        p.fillPath(shape, indigo);
        // The flake takes five eighths of the width: a width of 48 would give 30, with 9 left on
        // either side.
        const int flake = width() * 5 / 8;
        const qreal dpr = devicePixelRatioF();
        // The flake is rendered in device pixels and then tagged with the ratio, so it stays sharp
        // on scaled displays. A flake of 30 at ratio 2 is rendered 60 px wide and still drawn 30
        // wide.
        QPixmap pixmap = snowflakePixmap(static_cast<int>(flake * dpr), Qt::white);
        pixmap.setDevicePixelRatio(dpr);
        p.drawPixmap((width() - flake) / 2, (height() - flake) / 2, pixmap);
    }
};

}  // namespace

QWidget* makeSettingsHeader(QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(SnowSettings::headerSpacing);
    row->addWidget(new Badge(header), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* name = new QLabel(QStringLiteral("Quillmere"), header);
    SettingsStyle::apply(name, SettingsStyle::Text::title2);
    name->setObjectName(QStringLiteral("app-name"));
    // QUILL_VERSION must be a string literal, because QStringLiteral builds its data at compile
    // time.
    auto* version = new QLabel(QStringLiteral("Version ") + QStringLiteral(QUILL_VERSION), header);
    version->setObjectName(QStringLiteral("app-version"));
    SettingsStyle::makeSecondary(version);
    texts->addWidget(name);
    texts->addWidget(version);
    row->addLayout(texts);
    row->addStretch();
    return header;
}

SnowSettings::SnowSettings(Preferences& preferences, SettingsState& state, Callbacks callbacks,
                           std::function<bool()> reduceMotion, QWidget* parent, StudioSession* studio)
    : QWidget(parent),
      preferences_(preferences),
      state_(state),
      studio_(studio),
      callbacks_(std::move(callbacks)),
      reduceMotion_(std::move(reduceMotion)) {
    // std::function needs a copyable callable, so the desktop reader sits in a shared_ptr. Each
    // section gets a copy of the function, and the reader lives until the last copy is gone.
    if (!reduceMotion_) {
        auto desktop = std::make_shared<ReduceMotion>();
        reduceMotion_ = [desktop] { return desktop->isOn(); };
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(0);
    column->addWidget(makeSettingsHeader(this));
    column->addSpacing(belowHeader);

    // The labels must stand in the order of the SettingsTab values, because the index is cast to
    // that type here and back again in showTab().
    picker_ =
        new SegmentedPicker({QStringLiteral("Snow"), QStringLiteral("Christmas"), QStringLiteral("Decorate")}, this);
    picker_->setAccessibleName(QStringLiteral("Settings section"));
    connect(picker_, &SegmentedPicker::chosen, this,
            [this](int index) { state_.tab = static_cast<SettingsTab>(index); });
    column->addWidget(picker_);
    column->addSpacing(belowPicker);

    sectionHost_ = new QVBoxLayout;
    sectionHost_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(sectionHost_, 1);

    // showTab() needs the picker and the host layout, so it runs after both are made. The null
    // section_ makes it build a page even though the tab already equals shown_.
    shown_ = state_.tab.get();
    section_ = nullptr;
    showTab(shown_);
    connections_.push_back(state_.tab.onChange([this](SettingsTab tab) { showTab(tab); }));
    // The studio's demonstration scene runs on the user's options, Christmas mode included.
    if (studio_) {
        // Equal options are not set again, which spares the demonstration scene a needless update.
        connections_.push_back(preferences_.observeOptions([this](const SnowOptions& options) {
            if (!(studio_->preview().options() == options)) studio_->preview().setOptions(options);
        }));
    }
}

SnowSettings::~SnowSettings() = default;

// Ends mouse editing of decorations on both the desktop and the preview, and returns true only if
// at least one of them was being edited. It changes nothing without a studio, on another tab or
// while the confirmation for clearing decorations is pending.
bool SnowSettings::finishDecorationEditing() {
    if (!studio_ || state_.tab.get() != SettingsTab::decorations || studio_->confirmDecorationClear.get()) return false;
    DecorationScene& desktop = studio_->desktop().decorations();
    DecorationScene& preview = studio_->preview().decorations();
    if (!desktop.mouseInteraction() && !preview.mouseInteraction()) return false;
    desktop.setMouseInteraction(false);
    preview.setMouseInteraction(false);
    return true;
}

void SnowSettings::showTab(SettingsTab tab) {
    // Runs before the early return so that the picker matches the state in every case. It emits no
    // chosen signal, so it cannot write the tab back and loop.
    picker_->setCurrentIndex(static_cast<int>(tab));
    // The same section again keeps its page, so an opening on the shown section changes nothing.
    if (section_ && tab == shown_) return;
    shown_ = tab;
    if (section_) {
        section_->hide();
        // The delete is immediate, so the old page and its subscriptions are gone before the new
        // one is built. Code running inside the old page must not touch it after changing the tab.
        delete section_;
        section_ = nullptr;
    }
    switch (tab) {
        case SettingsTab::snow:
            section_ = new SnowSection(preferences_, state_, callbacks_.setSnowPlay, reduceMotion_, this);
            break;
        case SettingsTab::christmas:
            if (studio_) {
                auto* scroll = new QScrollArea(this);
                // The page follows the width of the viewport, and with the horizontal bar off it
                // scrolls only vertically.
                scroll->setWidgetResizable(true);
                scroll->setFrameShape(QFrame::NoFrame);
                scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                // The scroll area takes ownership of the page, so deleting section_ removes both.
                scroll->setWidget(new ChristmasSection(preferences_, state_, *studio_, callbacks_.christmas,
                                                       callbacks_.visitors, reduceMotion_, scroll));
                section_ = scroll;
                break;
            }
            // An empty widget keeps section_ non-null for the layout and show() calls below.
            section_ = new QWidget(this);
            break;
        case SettingsTab::decorations:
            if (studio_) {
                auto* scroll = new QScrollArea(this);
                scroll->setWidgetResizable(true);
                scroll->setFrameShape(QFrame::NoFrame);
                scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                scroll->setWidget(new DecorationSettings(preferences_, *studio_, scroll));
                // Parented to the scroll area and not to the page inside it, so it goes away
                // together with this tab.
                new DecorateWindowChoices(state_, callbacks_.christmas.selectVehicleWindow, scroll);
                section_ = scroll;
                break;
            }
            section_ = new QWidget(this);
            break;
    }
    sectionHost_->addWidget(section_);
    // A child created while its parent is already on screen starts hidden, so it has to be shown
    // explicitly.
    section_->show();
}

}  // namespace quill
