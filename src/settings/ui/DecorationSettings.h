#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "decorations/DecorationKind.h"
#include "platform/core/Observable.h"
#include "platform/core/Uuid.h"

class QMessageBox;

namespace quill {

class DecorationInspector;
class DecorationInspectorSlot;
class DecorationPalette;
class DecorationScene;
class Preferences;
class StudioPreviewSurface;
class StudioSession;

// The Decorate section: the decoration studio. It edits the desktop's real decorations (which the
// model saves) and keeps the studio's preview on them: the desktop items, selection and edit mode
// are copied into the preview whenever they change, and mouse edits in the preview go back to the
// desktop item with the same id. Built once per visit from rows that each follow what they show.
class DecorationSettings : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowSpacing = 14;
    static constexpr int previewHeight = 176;

    struct Group {
        const char* name;
        std::vector<DecorationKind> kinds;
    };
    // The chips in order; "All" shows every kind.
    static const std::vector<Group>& groups();
    // The kinds of a group name; any name but the last three shows all kinds.
    static std::vector<DecorationKind> kinds(const std::string& group);

    static QString fullMessage() { return QStringLiteral("Remove an item to make room."); }

    // `preferences` and `session` must outlive the section.
    DecorationSettings(Preferences& preferences, StudioSession& session, QWidget* parent = nullptr);
    ~DecorationSettings() override;

    // Adds one decoration of the kind on the desktop's first display at its next free place.
    void place(DecorationKind kind);

    StudioPreviewSurface* preview() const { return preview_; }
    DecorationPalette* palette() const { return palette_; }
    // The panel of the selected decoration, or none.
    DecorationInspector* inspector() const;
    QMessageBox* confirmation() const { return confirmation_; }

private:
    DecorationScene& decorations();
    void syncPalette();
    void showConfirmation(bool show);

    Preferences& preferences_;
    StudioSession& session_;
    bool christmas_ = false;

    StudioPreviewSurface* preview_ = nullptr;
    DecorationPalette* palette_ = nullptr;
    DecorationInspectorSlot* inspectorSlot_ = nullptr;
    QMessageBox* confirmation_ = nullptr;
    std::vector<Connection> connections_;
};

}  // namespace quill
