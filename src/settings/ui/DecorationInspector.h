#pragma once

#include <QFrame>
#include <functional>

#include "decorations/DecorationItem.h"

class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class QVBoxLayout;

namespace quill {

class DecorationScene;
class SwitchToggle;

// The panel that edits the selected desktop decoration: its title with duplicate and remove, a
// size slider, the light string's width, curve and twinkle, the tree's trimmings and the snow
// globe's shake. It is built for one item (its id and kind) and shows the live selection on every
// refresh(); it writes only through the model's selection operations, so a rejected edit shows the
// stored value again.
class DecorationInspector : public QFrame {
    Q_OBJECT
public:
    static constexpr int sliderSteps = 1000;
    static constexpr int padding = 12;
    static constexpr int rowSpacing = 10;

    // `decorations` must outlive the panel.
    DecorationInspector(const DecorationItem& item, DecorationScene& decorations, QWidget* parent = nullptr);

    const Uuid& itemID() const { return id_; }
    DecorationKind kind() const { return kind_; }

    // Reads the model's current selection into the controls; a slider the user holds keeps its place.
    void refresh();

    // The control of a row, or none when the kind has no such row.
    QSlider* sizeSlider() const { return size_; }
    QSlider* widthSlider() const { return width_; }
    QSlider* curveSlider() const { return curve_; }

    // Slider positions and model values.
    static int position(double value, double low, double high);
    static double value(int position, double low, double high);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QSlider* addSlider(const QString& title, QVBoxLayout* column);
    SwitchToggle* addSwitch(const QString& title, bool DecorationItem::*field);

    Uuid id_;
    DecorationKind kind_;
    DecorationScene& decorations_;
    QSlider* size_ = nullptr;
    QSlider* width_ = nullptr;
    QSlider* curve_ = nullptr;
    std::vector<std::pair<SwitchToggle*, bool DecorationItem::*>> switches_;
};

}  // namespace quill
