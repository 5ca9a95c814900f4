/*
 * Derives the fonts and colours of the Settings window from the application's font and palette,
 * apart from two fixed fill colours. Each text style maps to a size factor and a weight, which
 * font() applies to the application font. The widget helpers build on these functions and set the
 * result at the time of the call.
 */
#include "settings/ui/SettingsStyle.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <algorithm>

namespace quill::SettingsStyle {

namespace {

struct Scale {
    double size;
    int weight;
};

Scale scale(Text style) {
    switch (style) {
        case Text::headline:
            return {1.0, QFont::DemiBold};
        case Text::title2:
            return {1.3, QFont::Bold};
        case Text::caption:
            return {0.88, QFont::Normal};
        case Text::caption2:
            return {0.8, QFont::DemiBold};
        case Text::body:
            break;
    }
    return {1.0, QFont::Normal};
}

}  // namespace

QFont font(Text style) {
    QFont f = QApplication::font();
    const Scale s = scale(style);
    // pointSizeF() is not positive for a font sized in pixels, so 9 pt stands in. With a base of
    // 8, caption2 would be 8 * 0.8 = 6.4 and is raised to 7, while title2 becomes 8 * 1.3 = 10.4.
    const double base = f.pointSizeF() > 0 ? f.pointSizeF() : 9.0;
    // Small styles keep a floor so that they stay readable at small desktop font sizes.
    f.setPointSizeF(std::max(base * s.size, s.size < 1 ? 7.0 : base));
    f.setWeight(static_cast<QFont::Weight>(s.weight));
    return f;
}

void apply(QWidget* widget, Text style) { widget->setFont(font(style)); }

QColor accent() { return QColor(0x2f, 0x6f, 0xde); }

QColor secondaryFill() { return QColor(0x8a, 0x8f, 0x98); }

QColor secondaryText() {
    // Each channel takes three parts text and two parts background in integer arithmetic: black
    // text on a window channel of 240 gives (0 * 3 + 240 * 2) / 5 = 96.
    const QPalette palette = QApplication::palette();
    const QColor text = palette.color(QPalette::WindowText);
    const QColor window = palette.color(QPalette::Window);
    // Halfway between text and background keeps the contrast readable in light and dark schemes.
    return QColor((text.red() * 3 + window.red() * 2) / 5, (text.green() * 3 + window.green() * 2) / 5,
                  (text.blue() * 3 + window.blue() * 2) / 5);
}

QColor dimmedUnless(QColor color, bool enabled) {
    // The existing alpha is scaled, not replaced, so a translucent colour stays fainter than an
    // opaque one.
    if (!enabled) color.setAlphaF(color.alphaF() * 0.45);
    return color;
}

void makeSecondary(QWidget* widget) {
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, secondaryText());
    p.setColor(QPalette::Text, secondaryText());
    widget->setPalette(p);
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    apply(label, Text::caption);
    makeSecondary(label);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace quill::SettingsStyle
