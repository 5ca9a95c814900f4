/*
 * Lays out the Decorate section's heading as one row: a column with title and caption that takes
 * the spare width, and a switch of fixed size to its right. The switch is bound to the christmas
 * option of the preferences, so the header keeps no state of its own.
 */
#include "settings/ui/DecorateHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "settings/ui/OptionToggle.h"
#include "settings/ui/SettingsStyle.h"
#include "settings/ui/SwitchToggle.h"

namespace quill {

DecorateHeader::DecorateHeader(Preferences& preferences, QWidget* parent) : QWidget(parent) {
    auto* header = new QHBoxLayout(this);
    header->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* title = new QLabel(QStringLiteral("Make it yours"), this);
    QFont titleFont = SettingsStyle::font(SettingsStyle::Text::body);
    // Fifteen percent above the body size: a 10 pt body font gives an 11.5 pt title.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    texts->addWidget(title);
    texts->addWidget(SettingsStyle::caption(
        QStringLiteral("Enable Edit Decorations to move and resize. Click a snowman to dress it."), this));
    header->addLayout(texts, 1);
    // The switch has no text, so its accessible name and tooltip have to say what it does.
    auto* christmas = new SwitchToggle(QString(), this);
    christmas->setAccessibleName(QStringLiteral("Christmas Mode"));
    christmas->setToolTip(QStringLiteral("Christmas Mode"));
    christmas->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    bindOption(christmas, preferences, &SnowOptions::christmas);
    header->addWidget(christmas, 0, Qt::AlignVCenter);
}

}  // namespace quill
