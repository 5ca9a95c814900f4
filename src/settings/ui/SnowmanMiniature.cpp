/*
 * Paints one snowman by building a temporary stack from the stored dress on each paint and handing
 * it to the snow world's drawing code. Changing the dress only stores it and schedules a repaint.
 * The first miniature built also registers the accessibility factory that serves the later ones.
 */
#include "settings/ui/SnowmanMiniature.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/gfx/GraphicsContext.h"
#include "snow/SnowStack.h"
#include "snow/art/SnowmanArtwork.h"

namespace quill {

namespace {

// Announced as invisible: the button around the picture already carries its meaning.
class HiddenAccessible : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

QAccessibleInterface* hiddenMiniature(const QString& className, QObject* object) {
    // The widget check backs the cast below; null for other classes lets Qt try its remaining
    // factories.
    if (className == QLatin1String(SnowmanMiniature::staticMetaObject.className()) && object->isWidgetType()) {
        return new HiddenAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

SnowmanMiniature::SnowmanMiniature(const SnowmanStyle& style, QWidget* parent) : QWidget(parent), dress_(style) {
    static const bool installed = [] {
        QAccessible::installFactory(hiddenMiniature);
        return true;
    }();
    (void)installed;
    // Presses pass through to the button around the picture.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void SnowmanMiniature::setStyle(const SnowmanStyle& style) {
    if (style == dress_) return;
    dress_ = style;
    update();
}

QSize SnowmanMiniature::sizeHint() const {
    // 47 * 57 / 83 is about 32.3, rounded up to 33, so at this size the height still limits the
    // scale.
    return {static_cast<int>(std::ceil(designWidth * preferredHeight / designHeight)), preferredHeight};
}

// A popover of fixed size may squeeze the rows; the snowman then shrinks with its box.
QSize SnowmanMiniature::minimumSizeHint() const { return {20, 36}; }

void SnowmanMiniature::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    GraphicsContext context(painter);
    const double w = width();
    const double h = height();
    const double s = std::min(w / designWidth, h / designHeight);
    // Moving the origin before scaling keeps the inset at 3 widget units whatever the scale.
    context.translate(w * 0.5, h - baseInset);
    context.scale(s, s);
    SnowStack stack;
    stack.id = 1;
    stack.ledge = 1;
    stack.x = 0;
    stack.sizes = {15, 11, 8};
    stack.settledAt = -2;
    stack.style = dress_;
    stack.visibleAge = 0;
    SnowArtwork::drawStack(stack, {0, 0}, 0, 0, false, context);
}

}  // namespace quill
