#pragma once

#include "christmas/ChristmasAction.h"
#include "platform/core/Uuid.h"

namespace quill {

// A Christmas action sent by a button or menu. Each command has its own id, so pressing the same
// button twice gives two unequal commands and a consumer that plays every new one plays both.
class ChristmasCommand {
public:
    explicit ChristmasCommand(ChristmasAction action) : action_(action), id_(Uuid::random()) {}

    const ChristmasAction& action() const { return action_; }

    bool operator==(const ChristmasCommand&) const = default;

private:
    ChristmasAction action_;
    Uuid id_;
};

}  // namespace quill
