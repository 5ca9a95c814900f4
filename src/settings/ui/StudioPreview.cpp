#include "settings/ui/StudioPreview.h"

#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "decorations/DecorationGeometry.h"
#include "snow/SnowScene.h"
#include "snow/art/DemoSceneArtwork.h"

namespace quill {

StudioPreviewSurface::StudioPreviewSurface(SnowScene& scene, QWidget* parent) : PreviewSurface(&scene, parent) {
    canvas().studioPreview = true;
    setAccessibleName(QStringLiteral(
        "Christmas decoration preview. Use the item list and movement controls to edit with a keyboard."));
}

StudioPreviewSurface::~StudioPreviewSurface() = default;

WindowFrames StudioPreviewSurface::windows() const {
    WindowFrames frames;
    for (const Ledge& ledge : scene().ledges()) frames.emplace(ledge.id, ledge.frame);
    return frames;
}

std::optional<Point> StudioPreviewSurface::selectedAnchor(std::optional<DecorationItem>& item) const {
    const DecorationScene& d = scene().decorations();
    item = d.selected();
    if (!item) return std::nullopt;
    return d.position(*item, scene().displays(), windows());
}

void StudioPreviewSurface::notify() {
    if (edited) edited();
    QWidget::update();
}

void StudioPreviewSurface::mousePressEvent(QMouseEvent* event) {
    DecorationScene& d = scene().decorations();
    if (!d.mouseInteraction()) return;
    const Point p = previewPoint(event->position());
    const std::optional<Uuid> hit = d.hitTest(p, scene().displays(), windows());
    if (!hit) return;
    const bool wasSelected = d.selectedID() == hit;
    resizeStart_.reset();
    d.setSelectedID(hit);
    notify();

    std::optional<DecorationItem> item;
    if (const std::optional<Point> a = selectedAnchor(item)) {
        dragOffset_ = {a->x - p.x, a->y - p.y};
        // The first press on an item only selects it; a press on a corner of the selected one resizes.
        if (wasSelected && item->kind != DecorationKind::lights && DecorationArtwork::resizeHandle(*item, *a, p)) {
            resizeStart_ = ResizeStart{item->scale, std::max(std::hypot(p.x - a->x, p.y - a->y), 1.0)};
        }
    }
    if (const std::optional<Point> a = selectedAnchor(item); a && item->kind == DecorationKind::lights) {
        const double halfSpan = item->span * item->scale * item->presentationScale / 2;
        resizingLights_ = std::abs(std::abs(p.x - a->x) - halfSpan) < lightsEndReach;
    }
}

void StudioPreviewSurface::mouseMoveEvent(QMouseEvent* event) {
    DecorationScene& d = scene().decorations();
    if (!d.mouseInteraction()) return;
    const Point p = previewPoint(event->position());
    std::optional<DecorationItem> item;
    const std::optional<Point> a = selectedAnchor(item);
    if (resizeStart_ && a) {
        d.resizeSelected(std::hypot(p.x - a->x, p.y - a->y) * resizeStart_->scale / resizeStart_->distance);
    } else if (resizingLights_ && a) {
        d.stretchSelected(std::abs(p.x - a->x) * 2 / std::max(item->scale * item->presentationScale, 0.01), item->sag);
    } else {
        d.moveSelected({p.x + dragOffset_.x, p.y + dragOffset_.y}, scene().displays(), windows());
    }
    notify();
}

void StudioPreviewSurface::mouseReleaseEvent(QMouseEvent*) {
    resizingLights_ = false;
    resizeStart_.reset();
    notify();
}

}  // namespace quill
