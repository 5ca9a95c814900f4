#pragma once

#include <QWidget>
#include <vector>

class QButtonGroup;
class QAbstractButton;

namespace quill {

// A row of mutually exclusive segments sharing the width equally. setCurrentIndex() only shows
// a choice; `chosen` is emitted only when the user picks a segment.
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    SegmentedPicker(const QStringList& labels, QWidget* parent = nullptr);

    int currentIndex() const;
    void setCurrentIndex(int index);
    QAbstractButton* segment(int index) const;
    int count() const { return static_cast<int>(segments_.size()); }

signals:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QButtonGroup* group_;
    std::vector<QAbstractButton*> segments_;
};

}  // namespace quill
