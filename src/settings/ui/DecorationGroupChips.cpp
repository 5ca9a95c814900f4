/*
 * Builds one checkable chip per decoration group and keeps the chips in step with a shared group
 * name. A click writes the chip's name to the property and leaves the chip's own state alone; the
 * property's observer then checks the matching chip and unchecks the others.
 */
#include "settings/ui/DecorationGroupChips.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "settings/ui/DecorationSettings.h"
#include "settings/ui/SettingsStyle.h"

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
    // Adds 10 px at each side and 7 px above and below: text 40 px wide and 15 px high gives a
    // chip of 60 by 29.
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        return {fm.horizontalAdvance(text()) + 20, fm.height() + 14};
    }

protected:
    void nextCheckState() override {}  // the chosen group decides, not the click
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel, so the focus outline, which is centred on the path, falls almost
        // wholly inside the widget.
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

}  // namespace

DecorationGroupChips::DecorationGroupChips(Property<std::string>& group, QWidget* parent) : QWidget(parent) {
    auto* chips = new QHBoxLayout(this);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(spacing);
    // The observer below keeps using this reference, so the list must live as long as the chips.
    // Its order must not change either, because chips_[i] stands for list[i].
    const std::vector<DecorationSettings::Group>& list = DecorationSettings::groups();
    for (const DecorationSettings::Group& g : list) {
        auto* chip = new Chip(QString::fromUtf8(g.name), this);
        const std::string name = g.name;
        connect(chip, &QAbstractButton::clicked, this, [&group, name] { group = name; });
        chips->addWidget(chip);
        chips_.push_back(chip);
    }
    chips->addStretch();
    group_ = group.observe([this, &list](const std::string& chosenName) {
        // The first group is left out of the search because it is also the fallback. With groups
        // A, B and C, the name B checks chip 1, while A and an unknown X both check chip 0. The
        // list needs at least one group for begin() + 1 to be valid.
        const bool known =
            std::any_of(list.begin() + 1, list.end(), [&](const auto& g) { return chosenName == g.name; });
        for (std::size_t i = 0; i < chips_.size(); ++i) {
            const bool chosen = known ? chosenName == list[i].name : i == 0;
            chips_[i]->setChecked(chosen);
            chips_[i]->setAccessibleDescription(chosen ? QStringLiteral("Selected") : QString());
        }
    });
}

}  // namespace quill
