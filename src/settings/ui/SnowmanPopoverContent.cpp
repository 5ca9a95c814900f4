/*
 * Puts a title over the palette and passes its choices on. The new dress is stored before the
 * callback runs, so code called from there already reads it through snowmanStyle().
 */
#include "settings/ui/SnowmanPopoverContent.h"

#include <QLabel>
#include <QVBoxLayout>

#include "settings/ui/SettingsStyle.h"
#include "settings/ui/SnowmanStylePalette.h"

namespace quill {

SnowmanPopoverContent::SnowmanPopoverContent(const SnowmanStyle& style,
                                             std::function<void(const SnowmanStyle&)> changed, QWidget* parent)
    : QWidget(parent), style_(style), changed_(std::move(changed)), picker_(new SnowmanStylePalette(style, this)) {
    setFixedWidth(contentWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);
    auto* title = new QLabel(QStringLiteral("Dress your snowman"), this);
    SettingsStyle::apply(title, SettingsStyle::Text::headline);
    column->addWidget(title);
    column->addWidget(picker_);
    // Takes up the spare height when the content is fixed taller than its rows need, so they stay
    // together at the top.
    column->addStretch(1);
    connect(picker_, &SnowmanStylePalette::styleChanged, this, [this](const SnowmanStyle& next) {
        if (next == style_) return;
        style_ = next;
        if (changed_) changed_(style_);
    });
}

}  // namespace quill
