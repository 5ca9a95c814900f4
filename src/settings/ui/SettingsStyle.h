#pragma once

#include <QColor>
#include <QFont>

class QLabel;
class QString;
class QWidget;

namespace quill {

// The text styles and colours of the Settings window, in one place. Sizes follow the
// application font, so the window scales with the desktop's font setting.
namespace SettingsStyle {

enum class Text { body, headline, title2, caption, caption2 };

// The application font in the given style.
QFont font(Text style);
// Applies the style's font to the widget.
void apply(QWidget* widget, Text style);

// Filled controls that show the current choice: preset buttons and switches that are on.
QColor accent();
// Filled controls that are not the current choice.
QColor secondaryFill();
// Secondary text: values, captions, the version line.
QColor secondaryText();
// The colour of a painted control, faded while the control is disabled.
QColor dimmedUnless(QColor color, bool enabled);
// Gives the widget's text the secondary colour.
void makeSecondary(QWidget* widget);
// A wrapping caption in the secondary colour; its text is shown as plain text.
QLabel* caption(const QString& text, QWidget* parent);

}  // namespace SettingsStyle

}  // namespace quill
