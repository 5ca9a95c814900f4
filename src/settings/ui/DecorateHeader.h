#pragma once

#include <QWidget>

namespace quill {

class Preferences;

// The Decorate section's title and how-to line, with the Christmas Mode switch beside them.
class DecorateHeader : public QWidget {
    Q_OBJECT
public:
    // `preferences` must outlive the header.
    explicit DecorateHeader(Preferences& preferences, QWidget* parent = nullptr);
};

}  // namespace quill
