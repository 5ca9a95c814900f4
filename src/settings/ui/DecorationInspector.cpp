/*
 * Builds the editing panel for one decoration and links its controls to the scene. The constructor
 * picks the rows by kind, and position() and value() convert between slider steps and model units.
 * An edit goes from the control to a scene operation; refresh() brings the stored item back to the
 * controls with signals blocked, so showing a value does not edit it. Duplicate, remove and shake
 * address the item by id, while sliders and switches act on the current selection.
 */
#include "settings/ui/DecorationInspector.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "decorations/DecorationScene.h"
#include "settings/ui/DecorationThumbnailView.h"
#include "settings/ui/SettingsStyle.h"
#include "settings/ui/SwitchToggle.h"

namespace quill {

namespace {

// Used when nothing is selected, so the sliders still have a value to show and a stretch still has
// both of its numbers.
constexpr double defaultSize = 1;
constexpr double defaultWidth = 180;
constexpr double defaultCurve = 20;

// A string_view need not end in a null character, so the length is passed along.
QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Two overlapping squares with a plus in the front one.
QIcon duplicateIcon(const QColor& ink) {
    // 36 device pixels at a ratio of 2 give an 18 by 18 canvas, the icon size set in iconButton().
    // The coordinates below are in those units.
    QPixmap pixmap(36, 36);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1.4));
    p.drawRoundedRect(QRectF(2.5, 2.5, 9, 9), 2, 2);
    // Filled with the window colour, so the front square hides the part of the back one that it
    // overlaps.
    p.setBrush(QApplication::palette().color(QPalette::Window));
    p.drawRoundedRect(QRectF(6.5, 6.5, 9, 9), 2, 2);
    p.drawLine(QPointF(11, 8.8), QPointF(11, 13.2));
    p.drawLine(QPointF(8.8, 11), QPointF(13.2, 11));
    return QIcon(pixmap);
}

QIcon trashIcon(const QColor& ink) {
    QPixmap pixmap(36, 36);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(3, 5), QPointF(15, 5));
    p.drawPolyline(QPolygonF({QPointF(7, 5), QPointF(7, 3), QPointF(11, 3), QPointF(11, 5)}));
    // The path stays open at the top, where the lid's line already closes the shape.
    QPainterPath can;
    can.moveTo(4.5, 5);
    can.lineTo(5.5, 15.5);
    can.lineTo(12.5, 15.5);
    can.lineTo(13.5, 5);
    p.drawPath(can);
    p.drawLine(QPointF(9, 7.5), QPointF(9, 13));
    return QIcon(pixmap);
}

// The page scrolls under the pointer: a wheel turn over a slider the user has not picked edits nothing.
class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    // The event is ignored as well as filtered, so Qt passes it on to the parent and the page
    // scrolls. A focused slider handles the wheel itself. The cast requires that the guard is
    // installed on widgets only.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel && !static_cast<QWidget*>(watched)->hasFocus()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

QToolButton* iconButton(const QIcon& icon, const QString& help, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize(QSize(18, 18));
    button->setAutoRaise(true);
    button->setToolTip(help);
    button->setAccessibleName(help);
    return button;
}

}  // namespace

// Maps a model value to the nearest slider step. In a range of 20 to 120, the value 45 lies a
// quarter of the way and gives step 250, and 200 is held at 1000. A value that is not finite
// counts as the low end, since clamp would let NaN through to lround. The two ends of the range
// must differ.
int DecorationInspector::position(double value, double low, double high) {
    if (!std::isfinite(value)) value = low;
    return static_cast<int>(std::lround(std::clamp((value - low) / (high - low), 0.0, 1.0) * sliderSteps));
}

// The inverse of position(): step 250 in a range of 20 to 120 gives 45 again. Steps outside the
// slider's range are held at its ends. One step is a thousandth of the range, so a value taken
// through the slider and back can move by up to half a step.
double DecorationInspector::value(int position, double low, double high) {
    return low + (high - low) * std::clamp(position, 0, sliderSteps) / double(sliderSteps);
}

// The rows are chosen once from the kind, so an item of another kind needs a new panel. The
// refresh() at the end fills in the values, after the controls it writes to have been made.
DecorationInspector::DecorationInspector(const DecorationItem& item, DecorationScene& decorations, QWidget* parent)
    : QFrame(parent), id_(item.id), kind_(item.kind), decorations_(decorations) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(rowSpacing);

    auto* title = new QHBoxLayout;
    title->setContentsMargins(0, 0, 0, 0);
    title->addWidget(new DecorationThumbnailView(kind_, QSize(30, 36), this));
    auto* name = new QLabel(fromView(quill::title(kind_)), this);
    QFont font = SettingsStyle::font(SettingsStyle::Text::body);
    font.setWeight(QFont::DemiBold);
    name->setFont(font);
    name->setObjectName(QStringLiteral("inspector-title"));
    title->addWidget(name);
    title->addStretch();
    const QColor ink = palette().color(QPalette::WindowText);
    auto* duplicate = iconButton(duplicateIcon(ink), QStringLiteral("Duplicate"), this);
    connect(duplicate, &QAbstractButton::clicked, this, [this] { decorations_.duplicate(id_); });
    title->addWidget(duplicate);
    auto* remove = iconButton(trashIcon(QColor(200, 50, 60)), QStringLiteral("Remove"), this);
    // Removing clears the selection, and the section then lets this panel go.
    connect(remove, &QAbstractButton::clicked, this, [this] { decorations_.remove(id_); });
    title->addWidget(remove);
    column->addLayout(title);

    if (kind_ == DecorationKind::lights) {
        auto* hint = new QLabel(QStringLiteral("Drag the string to move it. Drag either end to stretch it."), this);
        SettingsStyle::apply(hint, SettingsStyle::Text::caption);
        SettingsStyle::makeSecondary(hint);
        hint->setWordWrap(true);
        column->addWidget(hint);
        width_ = addSlider(QStringLiteral("Width"), column);
        connect(width_, &QSlider::valueChanged, this, [this](int v) {
            // stretchSelected() takes width and curve together, so the one this slider does not
            // set is read from the stored item. Taking it from the other slider would round it to
            // a step and alter it slightly.
            const auto current = decorations_.selected();
            decorations_.stretchSelected(value(v, DecorationItem::minSpan, DecorationItem::maxSpan),
                                         current ? current->sag : defaultCurve);
        });
        curve_ = addSlider(QStringLiteral("Curve"), column);
        connect(curve_, &QSlider::valueChanged, this, [this](int v) {
            // The mirror case: the stored span goes along with the new sag.
            const auto current = decorations_.selected();
            decorations_.stretchSelected(current ? current->span : defaultWidth,
                                         value(v, DecorationItem::minSag, DecorationItem::maxSag));
        });
        column->addWidget(addSwitch(QStringLiteral("Slow twinkle"), &DecorationItem::twinkles));
    } else {
        // Kinds other than lights have a single scale. Their width_ and curve_ stay null, as size_
        // does for lights, and refresh() skips null sliders.
        size_ = addSlider(QStringLiteral("Size"), column);
        connect(size_, &QSlider::valueChanged, this, [this](int v) {
            decorations_.resizeSelected(value(v, DecorationItem::minScale, DecorationItem::maxScale));
        });
    }
    if (kind_ == DecorationKind::tree) {
        auto* trimmings = new QHBoxLayout;
        trimmings->setContentsMargins(0, 0, 0, 0);
        // Each pair joins a label to the bool member it edits, so addSwitch() can serve all three.
        for (auto [text, field] : {std::pair{QStringLiteral("Lights"), &DecorationItem::treeLights},
                                   std::pair{QStringLiteral("Baubles"), &DecorationItem::treeBaubles},
                                   std::pair{QStringLiteral("Star"), &DecorationItem::treeStar}}) {
            trimmings->addWidget(addSwitch(text, field));
        }
        trimmings->addStretch();
        column->addLayout(trimmings);
    }
    if (kind_ == DecorationKind::snowGlobe) {
        auto* shake = new QPushButton(QStringLiteral("Shake Snow Globe"), this);
        connect(shake, &QAbstractButton::clicked, this, [this] { decorations_.activateGlobe(id_); });
        column->addWidget(shake, 0, Qt::AlignLeft);
    }
    refresh();
}

QSlider* DecorationInspector::addSlider(const QString& title, QVBoxLayout* column) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, this);
    label->setMinimumWidth(48);
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setRange(0, sliderSteps);
    slider->setAccessibleName(title);
    // StrongFocus leaves out focus by wheel. With it, a wheel turn would first focus the slider
    // and then pass the guard.
    slider->setFocusPolicy(Qt::StrongFocus);
    // The slider is the guard's parent, so the guard is deleted with it.
    slider->installEventFilter(new WheelGuard(slider));
    label->setBuddy(slider);
    row->addWidget(label);
    row->addWidget(slider, 1);
    column->addLayout(row);
    return slider;
}

SwitchToggle* DecorationInspector::addSwitch(const QString& title, bool DecorationItem::*field) {
    auto* toggle = new SwitchToggle(title, this);
    toggle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // setChecked() does not emit clicked, so the states set by refresh() are not written back to
    // the scene.
    connect(toggle, &QAbstractButton::clicked, this,
            [this, field](bool on) { decorations_.updateSelected([&](DecorationItem& item) { item.*field = on; }); });
    switches_.emplace_back(toggle, field);
    return toggle;
}

void DecorationInspector::refresh() {
    // The item is not compared with id_, so the owner has to replace the panel when another item
    // is selected. Without a selection the sliders take the defaults and the switches go off.
    const std::optional<DecorationItem> item = decorations_.selected();
    // A slider under the user's hand keeps its own position until it is let go.
    const auto show = [](QSlider* slider, double v, double low, double high) {
        if (!slider || slider->isSliderDown()) return;
        // Unblocked, valueChanged would send the rounded position back to the scene as an edit.
        const QSignalBlocker block(slider);
        slider->setValue(position(v, low, high));
    };
    show(size_, item ? item->scale : defaultSize, DecorationItem::minScale, DecorationItem::maxScale);
    show(width_, item ? item->span : defaultWidth, DecorationItem::minSpan, DecorationItem::maxSpan);
    show(curve_, item ? item->sag : defaultCurve, DecorationItem::minSag, DecorationItem::maxSag);
    for (auto [toggle, field] : switches_) {
        const QSignalBlocker block(toggle);
        toggle->setChecked(item && (*item).*field);
    }
}

void DecorationInspector::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The tint comes from the text colour, so it darkens a light theme and lightens a dark one.
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.035);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(shape, fill);
    QFrame::paintEvent(event);
}

}  // namespace quill
