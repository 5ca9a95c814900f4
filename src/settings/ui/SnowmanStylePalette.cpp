/*
 * Builds rows of checkable buttons and keeps them in step with one stored dress. A click copies
 * that dress, replaces one part and hands the result to choose(), which stores it, refreshes the
 * buttons through sync() and emits styleChanged. setStyle() does the same without the signal.
 * sync() pairs buttons with choices by index, so a row must be filled in the order of its choice
 * list.
 */
#include "settings/ui/SnowmanStylePalette.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/gfx/Gradient.h"
#include "settings/ui/SettingsStyle.h"
#include "settings/ui/SnowmanMiniature.h"

namespace quill {

namespace {

constexpr double lookCornerRadius = 8;
constexpr int lookPadding = 5;
constexpr int lookSpacing = 3;
constexpr int swatchFrame = 36;
constexpr double swatchDiameter = 28;

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

void drawFocusRing(QPainter& p, const QRectF& rect, double radius) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(SettingsStyle::accent(), 0.8), 2));
    // The outline is pulled in by 1 on each side because a pen 2 wide is centred on its path;
    // without that, its outer half would be clipped at the widget's edge.
    p.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius, radius);
}

// The choice buttons are checked to show (and announce) the current choice; the palette sets that
// state, so a click never toggles it (nextCheckState does nothing).

// A miniature over its title on a rounded background that marks the current choice.
class LookButton : public QAbstractButton {
public:
    LookButton(const QString& title, const SnowmanStyle& look, QWidget* parent)
        : QAbstractButton(parent), miniature_(new SnowmanMiniature(look, this)) {
        // paintEvent() does not draw this text, the label below does. It is set so that the button
        // has a name to announce.
        setText(title);
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, lookPadding, 0, lookPadding);
        column->setSpacing(lookSpacing);
        // The stretch gives extra height to the miniature, while the title keeps its own.
        column->addWidget(miniature_, 1);
        auto* label = new QLabel(title, this);
        QFont font = SettingsStyle::font(SettingsStyle::Text::caption2);
        font.setWeight(QFont::Medium);
        label->setFont(font);
        label->setAlignment(Qt::AlignHCenter);
        // Lets a press on the title reach the button, as the miniature does for itself.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(label);
    }

    SnowmanMiniature* miniature() const { return miniature_; }

    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    void nextCheckState() override {}

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(isChecked() ? withAlpha(SettingsStyle::accent(), 0.16)
                               : withAlpha(palette().color(QPalette::WindowText), 0.035));
        p.drawRoundedRect(box, lookCornerRadius, lookCornerRadius);
        if (hasFocus()) drawFocusRing(p, box, lookCornerRadius);
    }

private:
    SnowmanMiniature* miniature_;
};

// A bordered text button, tinted by whether it is the current choice.
class ShapeButton : public QPushButton {
public:
    ShapeButton(const QString& title, QWidget* parent) : QPushButton(title, parent) {
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        tint();
    }

    // Rebuilds the style sheet from the checked state. The colours are written into its text, so a
    // change of state shows only after another call, which sync() makes. HexArgb carries the
    // transparency along: an alpha of 0.45 becomes the leading 73 in #73rrggbb.
    void tint() {
        const QColor tint = isChecked() ? SettingsStyle::accent() : SettingsStyle::secondaryFill();
        setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 6px; padding: 3px 12px; "
                                     "background: %2; color: %3; }"
                                     "QPushButton:focus { border-width: 2px; }")
                          .arg(withAlpha(tint, 0.45).name(QColor::HexArgb), withAlpha(tint, 0.14).name(QColor::HexArgb),
                               isChecked() ? tint.name() : palette().color(QPalette::WindowText).name()));
    }

protected:
    void nextCheckState() override {}
};

// A circle in the scarf's colour, with a check mark on the current one.
class ScarfSwatch : public QAbstractButton {
public:
    ScarfSwatch(SnowmanStyle::Scarf scarf, QWidget* parent) : QAbstractButton(parent), scarf_(scarf) {
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(swatchFrame, swatchFrame);
        // A swatch shows no text, so its name has to tell the colour: a raw value of "red" would
        // be announced as "Red scarf".
        setAccessibleName(SnowmanStylePalette::capitalized(rawValue(scarf)) + QStringLiteral(" scarf"));
    }

protected:
    void nextCheckState() override {}

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        const double r = swatchDiameter / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(toQColor(SnowmanStyle::color(scarf_)));
        p.drawEllipse(centre, r, r);
        if (isChecked()) {
            // Sized like a bold caption glyph.
            const double k = SettingsStyle::font(SettingsStyle::Text::caption).pointSizeF() * 0.55;
            QPainterPath check;
            // The points are offsets from the centre in units of k, with y growing downwards. For
            // k = 5 the stroke runs from (-4, 0.25) through (-1.25, 3) to (4.25, -3.25), and the
            // pen, at 0.3 * 5 = 1.5, is held at 2.
            check.moveTo(centre + QPointF(-0.8 * k, 0.05 * k));
            check.lineTo(centre + QPointF(-0.25 * k, 0.6 * k));
            check.lineTo(centre + QPointF(0.85 * k, -0.65 * k));
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Qt::white, std::max(2.0, 0.3 * k), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(check);
        }
        // drawFocusRing() shrinks the 36-wide square to 34, so a radius of 18 covers at least half
        // of it and the ring becomes a circle around the 28-wide disc.
        if (hasFocus()) drawFocusRing(p, QRectF(rect()), swatchFrame / 2.0);
    }

private:
    SnowmanStyle::Scarf scarf_;
};

QLabel* rowCaption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = SettingsStyle::font(SettingsStyle::Text::caption);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    SettingsStyle::makeSecondary(label);
    return label;
}

}  // namespace

QString SnowmanStylePalette::hatTitle(std::optional<SnowmanStyle::Hat> hat) {
    if (!hat) return QStringLiteral("None");
    // Capitalizing the raw value would give "Tophat".
    if (*hat == SnowmanStyle::Hat::topHat) return QStringLiteral("Top hat");
    return capitalized(rawValue(*hat));
}

// Only whitespace starts a new word: "dark GREEN" gives "Dark Green", but "dark-green" gives
// "Dark-green". An empty value gives an empty string.
QString SnowmanStylePalette::capitalized(std::string_view raw) {
    QString text = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
    bool wordStart = true;
    for (QChar& c : text) {
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = c.isSpace();
    }
    return text;
}

SnowmanStylePalette::SnowmanStylePalette(const SnowmanStyle& style, QWidget* parent) : QWidget(parent), style_(style) {
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);

    rows->addWidget(rowCaption(QStringLiteral("Hat"), this));
    auto* hatRow = new QHBoxLayout;
    hatRow->setSpacing(6);
    for (const std::optional<SnowmanStyle::Hat> hat : hats) {
        SnowmanStyle look = style_;
        look.hat = hat;
        auto* button = new LookButton(hatTitle(hat), look, this);
        connect(button, &QAbstractButton::clicked, this, [this, hat] {
            // The closure holds its own choice by value but reads style_ at the time of the click,
            // so parts changed since the palette was built are kept. The other rows work the same
            // way.
            SnowmanStyle next = style_;
            next.hat = hat;
            choose(next);
        });
        hatRow->addWidget(button, 1);
        hatButtons_.push_back(button);
    }
    rows->addLayout(hatRow);

    rows->addWidget(rowCaption(QStringLiteral("Expression"), this));
    auto* faceRow = new QHBoxLayout;
    faceRow->setSpacing(6);
    for (const SnowmanStyle::Face face : SnowmanStyle::allFaces) {
        SnowmanStyle look = style_;
        look.face = face;
        auto* button = new LookButton(capitalized(rawValue(face)), look, this);
        connect(button, &QAbstractButton::clicked, this, [this, face] {
            SnowmanStyle next = style_;
            next.face = face;
            choose(next);
        });
        faceRow->addWidget(button, 1);
        faceButtons_.push_back(button);
    }
    rows->addLayout(faceRow);

    auto* bodyRow = new QHBoxLayout;
    bodyRow->setSpacing(10);
    bodyRow->addWidget(rowCaption(QStringLiteral("Shape"), this));
    for (const SnowmanStyle::Body body : SnowmanStyle::allBodies) {
        auto* button = new ShapeButton(capitalized(rawValue(body)), this);
        connect(button, &QAbstractButton::clicked, this, [this, body] {
            SnowmanStyle next = style_;
            next.body = body;
            choose(next);
        });
        bodyRow->addWidget(button);
        bodyButtons_.push_back(button);
    }
    // Spare width collects after the last button, so the buttons stay next to their caption.
    bodyRow->addStretch(1);
    rows->addLayout(bodyRow);

    auto* scarfRow = new QHBoxLayout;
    scarfRow->setSpacing(12);
    scarfRow->addWidget(rowCaption(QStringLiteral("Scarf"), this));
    for (const SnowmanStyle::Scarf scarf : SnowmanStyle::allScarves) {
        auto* button = new ScarfSwatch(scarf, this);
        connect(button, &QAbstractButton::clicked, this, [this, scarf] {
            SnowmanStyle next = style_;
            next.scarf = scarf;
            choose(next);
        });
        scarfRow->addWidget(button);
        scarfButtons_.push_back(button);
    }
    scarfRow->addStretch(1);
    rows->addLayout(scarfRow);

    // No button is checked until this call, which also gives the shape buttons their final tint.
    sync();
}

void SnowmanStylePalette::setStyle(const SnowmanStyle& style) {
    // An owner may hand back the dress it was just told about; it equals the stored one, so the
    // call ends here.
    if (style == style_) return;
    style_ = style;
    sync();
}

// Stores and shows the dress before emitting, so slots already find the new one in style() and on
// the buttons. Clicking the current choice produces an equal dress and ends at the first line,
// without a signal.
void SnowmanStylePalette::choose(const SnowmanStyle& next) {
    if (next == style_) return;
    style_ = next;
    sync();
    Q_EMIT styleChanged(style_);
}

// Redresses the miniatures of both picture rows, not just the row that was clicked, because they
// show the whole dress: after a new scarf is picked, the hat and expression buttons must wear it
// too. No loop back into choose() arises, since setChecked() does not emit clicked, the signal the
// buttons are connected by.
void SnowmanStylePalette::sync() {
    for (std::size_t i = 0; i < hatButtons_.size(); ++i) {
        SnowmanStyle look = style_;
        look.hat = hats[i];
        // The unchecked casts in this method rely on the constructor putting only LookButtons in
        // the hat and expression lists and only ShapeButtons in the shape list.
        static_cast<LookButton*>(hatButtons_[i])->miniature()->setStyle(look);
        // Two empty optionals compare equal, so a dress without a hat checks the first button.
        hatButtons_[i]->setChecked(style_.hat == hats[i]);
    }
    for (std::size_t i = 0; i < faceButtons_.size(); ++i) {
        SnowmanStyle look = style_;
        look.face = SnowmanStyle::allFaces[i];
        static_cast<LookButton*>(faceButtons_[i])->miniature()->setStyle(look);
        faceButtons_[i]->setChecked(style_.face == SnowmanStyle::allFaces[i]);
    }
    for (std::size_t i = 0; i < bodyButtons_.size(); ++i) {
        bodyButtons_[i]->setChecked(style_.body == SnowmanStyle::allBodies[i]);
        // Has to follow setChecked(), because tint() reads the checked state.
        static_cast<ShapeButton*>(bodyButtons_[i])->tint();
    }
    for (std::size_t i = 0; i < scarfButtons_.size(); ++i) {
        scarfButtons_[i]->setChecked(style_.scarf == SnowmanStyle::allScarves[i]);
        scarfButtons_[i]->update();
    }
}

}  // namespace quill
