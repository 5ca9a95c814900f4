#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "platform/core/Observable.h"

class QAbstractButton;

namespace quill {

// The chips that choose the palette's decoration group; the chosen one is tinted.
class DecorationGroupChips : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 6;

    // `group` must outlive the chips; a name no chip has chooses the first.
    DecorationGroupChips(Property<std::string>& group, QWidget* parent = nullptr);

private:
    std::vector<QAbstractButton*> chips_;
    Connection group_;
};

}  // namespace quill
