/*
 * Shows the number of placed decorations and the buttons that act on all of them. The clicks go to
 * the desktop scene or the session and do not touch the row's own widgets; those change in sync,
 * which runs when the scene's items or the options change and reads everything afresh.
 */
#include "settings/ui/ArrangeRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "decorations/DecorationScene.h"
#include "settings/Preferences.h"
#include "settings/StudioSession.h"
#include "settings/ui/SettingsStyle.h"
#include "snow/SnowScene.h"

namespace quill {

ArrangeRow::ArrangeRow(StudioSession& session, Preferences& preferences, QWidget* parent)
    : QWidget(parent), session_(session), preferences_(preferences) {
    auto* actions = new QHBoxLayout(this);
    actions->setContentsMargins(0, 0, 0, 0);
    count_ = SettingsStyle::caption(QString(), this);
    count_->setWordWrap(false);
    count_->setObjectName(QStringLiteral("decoration-count"));
    actions->addWidget(count_, 0, Qt::AlignVCenter);
    actions->addStretch();
    DecorationScene& decorations = session_.desktop().decorations();
    arrange_ = new QPushButton(QStringLiteral("Arrange"), this);
    // Displays and ledge frames are read at the click, so the arrangement uses the windows as they
    // are then.
    connect(arrange_, &QAbstractButton::clicked, this, [this, &decorations] {
        decorations.arrange(session_.desktop().displays(), ledgeFrames(session_.desktop()));
    });
    undo_ = new QPushButton(QStringLiteral("Undo Arrange"), this);
    connect(undo_, &QAbstractButton::clicked, this, [&decorations] { decorations.undoArrangement(); });
    clear_ = new QPushButton(QStringLiteral("Clear All"), this);
    // Only raises the flag; nothing is removed here.
    connect(clear_, &QAbstractButton::clicked, this, [this] { session_.confirmDecorationClear = true; });
    actions->addWidget(arrange_);
    actions->addWidget(undo_);
    actions->addWidget(clear_);
    connections_.push_back(decorations.onItemsChange([this](const std::vector<DecorationItem>&) { sync(); }));
    // Observing delivers the current options at once, which gives the row its first sync. It
    // therefore has to come after the label and the three buttons are created.
    connections_.push_back(preferences_.observeOptions([this](const SnowOptions&) { sync(); }));
}

void ArrangeRow::sync() {
    const DecorationScene& d = session_.desktop().decorations();
    const int count = static_cast<int>(d.items().size());
    count_->setText(QStringLiteral("%1 / %2 placed").arg(count).arg(DecorationScene::limit));
    arrange_->setEnabled(count > 0 && preferences_.options().christmas);
    undo_->setEnabled(d.canUndoArrangement());
    clear_->setEnabled(count > 0);
}

}  // namespace quill
