/*
 * Opens and closes a popup in step with the showWindowChoices flag of the shared state. Setting
 * the flag runs present(), which rebuilds the list from windowChoices and shows it at the anchor;
 * clearing the flag hides it. A clicked button calls the callback and then clears the flag.
 */
#include "settings/ui/DecorateWindowChoices.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/SettingsState.h"
#include "settings/ui/SettingsStyle.h"

namespace quill {

DecorateWindowChoices::DecorateWindowChoices(SettingsState& state, std::function<void(const VehicleWindow&)> select,
                                             QWidget* anchor)
    : QFrame(anchor, Qt::Popup), state_(state), select_(std::move(select)), anchor_(anchor) {
    setFrameShape(QFrame::StyledPanel);
    setMinimumWidth(minimumWidth);
    list_ = new QVBoxLayout(this);
    // A request left over from a section no longer on screen is not shown here later.
    if (state_.showWindowChoices.get()) state_.showWindowChoices = false;
    connection_ = state_.showWindowChoices.onChange([this](bool show) { present(show); });
}

DecorateWindowChoices::~DecorateWindowChoices() { connection_.disconnect(); }

void DecorateWindowChoices::present(bool show) {
    if (!show) {
        hide();
        return;
    }
    // takeAt() hands over the layout item but not its widget, so both are deleted before the new
    // list is built.
    while (QLayoutItem* item = list_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto* title = new QLabel(QStringLiteral("Choose a snowy ledge"), this);
    QFont headline = SettingsStyle::font(SettingsStyle::Text::body);
    headline.setWeight(QFont::DemiBold);
    title->setFont(headline);
    list_->addWidget(title);
    for (const VehicleWindow& window : state_.windowChoices.get()) {
        const QString name = QString::fromStdString(window.name);
        auto* button = new QPushButton(this);
        // Window titles are shown as they are: an ampersand is no mnemonic.
        QString shown = button->fontMetrics().elidedText(name, Qt::ElideRight, nameWidth);
        // Escaping comes after eliding, so the doubled ampersands do not count towards the width
        // and no pair is cut in two.
        button->setText(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
        button->setToolTip(name);
        button->setFlat(true);
        // The window is captured by value, since windowChoices may change while the popup is open.
        connect(button, &QAbstractButton::clicked, this, [this, window] {
            if (select_) select_(window);
            state_.showWindowChoices = false;
        });
        list_->addWidget(button);
    }
    adjustSize();
    // Centres the popup on the anchor, top edges level: a 400 px anchor and a 240 px popup give an
    // offset of 80. adjustSize() must come first, as the offset uses the new width.
    move(anchor_->mapToGlobal(QPoint((anchor_->width() - width()) / 2, 0)));
    QFrame::show();
}

void DecorateWindowChoices::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    // Covers a popup dismissed by a click outside; when the flag itself caused the hiding, it is
    // already false.
    if (state_.showWindowChoices.get()) state_.showWindowChoices = false;
}

}  // namespace quill
