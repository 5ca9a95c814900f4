#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <vector>

#include "decorations/DecorationKind.h"

class QGridLayout;

namespace quill {

// One palette cell: the kind's thumbnail over its title, with a small plus in the corner.
class DecorationPaletteCell : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int minimumHeight = 84;

    DecorationPaletteCell(DecorationKind kind, QWidget* parent = nullptr);
    DecorationKind kind() const { return kind_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DecorationKind kind_;
};

// The grid of decorations of one group. Its columns follow its width (each at least 120 pt);
// pressing a cell reports the kind. All cells are made once; a group change only shows others.
class DecorationPalette : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumColumnWidth = 120;
    static constexpr int columnSpacing = 8;
    static constexpr int rowSpacing = 8;

    explicit DecorationPalette(QWidget* parent = nullptr);

    // The kinds to show, in this order.
    void showKinds(const std::vector<DecorationKind>& kinds);
    // The cells on show, in grid order.
    std::vector<DecorationPaletteCell*> cells() const;
    int columns() const { return columns_; }
    static int columnsFor(int width);

    std::function<void(DecorationKind)> chosen;

    // As tall as the rows of the current columns need.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void lay(int columns);

    std::vector<DecorationPaletteCell*> all_;
    std::vector<DecorationKind> shown_;
    QGridLayout* grid_ = nullptr;
    int columns_ = 0;
};

}  // namespace quill
