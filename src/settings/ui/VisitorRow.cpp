/*
 * Builds buttons that run the given visitor callbacks on both of the studio's scenes, the preview
 * first and then the desktop. A start callback also receives the area to use: the demonstration
 * frame in the preview, the first display on the desktop. Observers on the options and on Reduce
 * Motion enable or disable the row as a whole.
 */
#include "settings/ui/VisitorRow.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "settings/Preferences.h"
#include "settings/StudioSession.h"
#include "snow/art/DemoSceneArtwork.h"

namespace quill {

VisitorRow::VisitorRow(Preferences& preferences, StudioSession& studio, VisitorControls visitors,
                       Property<bool>& reduceMotion, QWidget* parent)
    : QWidget(parent), preferences_(preferences), reduceMotion_(reduceMotion) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Each handler keeps its own copy of this lambda and of its callback, because the
    // constructor's arguments are gone by the time of a click. An empty callback makes the click
    // do nothing, and without displays only the preview is started.
    auto visit = [&studio](const std::function<void(SnowScene&, const Rect&)>& start) {
        if (!start) return;
        start(studio.preview(), DemoScene::frame);
        const std::vector<Rect>& displays = studio.desktop().displays();
        if (!displays.empty()) start(studio.desktop(), displays.front());
    };
    auto* yeti = new QPushButton(QStringLiteral("Visit with Yeti"), this);
    connect(yeti, &QAbstractButton::clicked, this, [visit, start = visitors.startYeti] { visit(start); });
    auto* snowmen = new QPushButton(QStringLiteral("Visit with Snowmen"), this);
    connect(snowmen, &QAbstractButton::clicked, this, [visit, start = visitors.startVisitors] { visit(start); });
    auto* dismiss = new QPushButton(QStringLiteral("Dismiss Visitors"), this);
    // Dismissing needs no area, so it reaches the desktop scene even when there are no displays.
    connect(dismiss, &QAbstractButton::clicked, this, [&studio, dismissAll = visitors.dismiss] {
        if (!dismissAll) return;
        dismissAll(studio.preview());
        dismissAll(studio.desktop());
    });
    row->addWidget(yeti);
    row->addWidget(snowmen);
    row->addWidget(dismiss);
    row->addStretch();
    connections_.push_back(preferences_.observeOptions([this](const SnowOptions&) { updateEnabled(); }));
    connections_.push_back(reduceMotion_.onChange([this](bool) { updateEnabled(); }));
}

// Reads both current values, so the result is the same whichever of the two changed.
void VisitorRow::updateEnabled() { setEnabled(preferences_.options().christmas && !reduceMotion_.get()); }

}  // namespace quill
