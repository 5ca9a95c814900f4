/*
 * Shows decoration kinds as a grid of clickable cells whose column count follows the width. One
 * cell per kind is made at the start and kept; showKinds() and resizeEvent() decide which cells
 * lay() places and in how many columns. A click passes the kind to the chosen callback if one is
 * set.
 */
#include "settings/ui/DecorationPalette.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "settings/ui/DecorationThumbnailView.h"
#include "settings/ui/SettingsStyle.h"

namespace quill {

DecorationPaletteCell::DecorationPaletteCell(DecorationKind kind, QWidget* parent)
    : QAbstractButton(parent), kind_(kind) {
    const std::string_view name = title(kind);
    setText(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    setAccessibleName(text());
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(DecorationPalette::minimumColumnWidth, minimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(4, 8, 4, 8);
    stack->setSpacing(5);
    const QSize frame = kind == DecorationKind::lights ? QSize(96, 48) : QSize(48, 48);
    stack->addWidget(new DecorationThumbnailView(kind, frame, this), 0, Qt::AlignHCenter);
    auto* label = new QLabel(text(), this);
    QFont font = SettingsStyle::font(SettingsStyle::Text::caption);
    font.setWeight(QFont::Medium);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(label, 0, Qt::AlignHCenter);
}

QSize DecorationPaletteCell::sizeHint() const {
    // The contents decide the height once they need more than the minimum, for example with a
    // larger caption font.
    return {DecorationPalette::minimumColumnWidth, std::max(minimumHeight, layout()->sizeHint().height())};
}

void DecorationPaletteCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::WindowText);
    QColor fill = ink;
    // Pressed wins over hovered, and a disabled cell gets no hover tint.
    fill.setAlphaF(isDown() ? 0.12 : underMouse() && isEnabled() ? 0.08 : 0.045);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(shape, fill);
    if (hasFocus()) {
        p.setPen(QPen(SettingsStyle::accent(), 1.5));
        p.drawPath(shape);
    }
    // The plus in the top trailing corner, 8 pt in.
    const QColor plus = SettingsStyle::dimmedUnless(SettingsStyle::secondaryText(), isEnabled());
    p.setPen(QPen(plus, 1.6, Qt::SolidLine, Qt::RoundCap));
    // The centre of a plus with 4 px arms: in a cell 100 px wide it lies at (87.5, 12.5).
    const QPointF c(width() - 8 - 4.5, 8 + 4.5);
    p.drawLine(c - QPointF(4, 0), c + QPointF(4, 0));
    p.drawLine(c - QPointF(0, 4), c + QPointF(0, 4));
    if (!isEnabled()) {
        // Greyed over the picture as well.
        QColor veil = palette().color(QPalette::Window);
        veil.setAlphaF(0.5);
        p.fillPath(shape, veil);
    }
}

DecorationPalette::DecorationPalette(QWidget* parent) : QWidget(parent) {
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(columnSpacing);
    grid_->setVerticalSpacing(rowSpacing);
    for (DecorationKind kind : allDecorationKinds) {
        auto* cell = new DecorationPaletteCell(kind, this);
        cell->hide();
        connect(cell, &QAbstractButton::clicked, this, [this, kind] {
            if (chosen) chosen(kind);
        });
        // cells() indexes this list by the enum's value, so allDecorationKinds must list the kinds
        // in the order of their values, starting at zero.
        all_.push_back(cell);
    }
    // The grid's own minimum would hold the palette at its current column count; the column count
    // follows the width instead.
    setMinimumWidth(minimumColumnWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// A row has one gap fewer than it has columns, so one gap is added to the width before dividing.
// With columns of 100 and gaps of 10, a width of 320 gives 330 / 110 = 3 and 319 gives 2. The
// result is at least 1, because lay() divides by it.
int DecorationPalette::columnsFor(int width) {
    return std::max(1, (width + columnSpacing) / (minimumColumnWidth + columnSpacing));
}

void DecorationPalette::showKinds(const std::vector<DecorationKind>& kinds) {
    if (kinds == shown_ && columns_ > 0) return;
    shown_ = kinds;
    lay(columnsFor(width()));
}

std::vector<DecorationPaletteCell*> DecorationPalette::cells() const {
    std::vector<DecorationPaletteCell*> cells;
    for (DecorationKind kind : shown_) cells.push_back(all_[static_cast<std::size_t>(kind)]);
    return cells;
}

// Takes all cells out of the grid, then places the shown ones row by row. With three columns,
// index 4 lands in row 1, column 1.
void DecorationPalette::lay(int columns) {
    columns_ = columns;
    for (DecorationPaletteCell* cell : all_) {
        grid_->removeWidget(cell);
        cell->hide();
    }
    int index = 0;
    for (DecorationPaletteCell* cell : cells()) {
        grid_->addWidget(cell, index / columns, index % columns);
        cell->show();
        ++index;
    }
    // A grid's column count does not shrink when cells leave it, so columns left from a wider
    // layout get stretch 0 and claim no share of the width.
    for (int c = 0; c < grid_->columnCount(); ++c) grid_->setColumnStretch(c, c < columns ? 1 : 0);
    // The number of rows may have changed, and with a fixed vertical policy the parent layout must
    // read the new height from sizeHint().
    updateGeometry();
}

QSize DecorationPalette::sizeHint() const {
    const int columns = std::max(columns_, 1);
    // Rounds up: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows, and no cells give 0 rows and no
    // height.
    const int rows = (static_cast<int>(shown_.size()) + columns - 1) / columns;
    int cellHeight = DecorationPaletteCell::minimumHeight;
    // Hidden cells count too, so the row height stays the same whichever kinds are shown.
    for (const DecorationPaletteCell* cell : all_) cellHeight = std::max(cellHeight, cell->sizeHint().height());
    const int height = rows > 0 ? rows * cellHeight + (rows - 1) * rowSpacing : 0;
    return {columns * minimumColumnWidth + (columns - 1) * columnSpacing, height};
}

// One column is enough in width, so a parent can narrow the palette, but the height of the current
// rows is kept.
QSize DecorationPalette::minimumSizeHint() const { return {minimumColumnWidth, sizeHint().height()}; }

void DecorationPalette::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int columns = columnsFor(event->size().width());
    // A resize that keeps the column count changes nothing here, which also stops lay() and the
    // geometry update it requests from setting each other off again.
    if (columns != columns_) lay(columns);
}

}  // namespace quill
