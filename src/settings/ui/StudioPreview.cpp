/*
 * Turns mouse input on the studio preview into decoration edits and opens the dress-up popover for
 * a snowman. A press selects the decoration under it and settles the gesture: resizing from a
 * corner, stretching lights, or moving. Mouse moves then apply that gesture to the selected item
 * until the release ends it. These steps finish in notify(), which runs the edited callback and
 * repaints, while a new snowman dress only repaints.
 */
#include "settings/ui/StudioPreview.h"

#include <QMouseEvent>
#include <QScreen>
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

// Hands back the selection through `item` and its position as the result; with nothing selected
// both are empty. Callers check the result before they read `item`.
std::optional<Point> StudioPreviewSurface::selectedAnchor(std::optional<DecorationItem>& item) const {
    const DecorationScene& d = scene().decorations();
    item = d.selected();
    if (!item) return std::nullopt;
    return d.position(*item, scene().displays(), scene().windowFrames());
}

void StudioPreviewSurface::notify() {
    if (edited) edited();
    QWidget::update();
}

std::optional<int> StudioPreviewSurface::snowmanAt(Point p) const {
    const std::vector<SnowStack>& stacks = scene().stacks();
    auto stack = std::find_if(stacks.begin(), stacks.end(), [](const SnowStack& s) { return s.complete(); });
    if (stack == stacks.end()) return std::nullopt;
    const std::vector<DecorationItem>& items = scene().decorations().items();
    const bool onWindow = std::any_of(items.begin(), items.end(), [](const DecorationItem& i) { return i.windowID; });
    // Without decorations on the sample window the studio draws the snowman on its mound instead.
    const Rect& frame = DemoScene::frame;
    const Point base = onWindow ? scene().stackBase(*stack).value_or(Point{0, 0})
                                : Point{frame.maxX() - snowmanInsetX, frame.maxY() - snowmanInsetY};
    // The left edge counts as inside, the right edge and the base line do not. With y growing
    // downwards, the box reaches up by the stack's height plus the headroom.
    const bool inside = p.x >= base.x - snowmanHalfWidth && p.x < base.x + snowmanHalfWidth &&
                        p.y >= base.y - stack->height() - snowmanHeadroom && p.y < base.y;
    if (!inside) return std::nullopt;
    return stack->id;
}

void StudioPreviewSurface::presentSnowman(int stackID, Point p) {
    const std::vector<SnowStack>& stacks = scene().stacks();
    auto stack = std::find_if(stacks.begin(), stacks.end(), [&](const SnowStack& s) { return s.id == stackID; });
    if (stack == stacks.end()) return;
    if (snowmanPopover_) snowmanPopover_->deleteLater();
    // A child of the surface: it goes with the section, and its callback never outlives the scene.
    snowmanPopover_ = new SnowmanPopover(
        stack->style,
        [this, stackID](const SnowmanStyle& style) {
            // Looks the snowman up by id, because an iterator kept from above could be invalid
            // once the stacks change.
            scene().styleSnowman(stackID, style);
            QWidget::update();
        },
        this);
    const Rect& world = DemoScene::frame;
    // Scales from world to widget units: x 200 in a world 400 wide becomes 150 in a widget 300
    // wide.
    const QPoint at(static_cast<int>(p.x * width() / world.width()), static_cast<int>(p.y * height() / world.height()));
    const QRect anchor(mapToGlobal(at), QSize(1, 1));
    snowmanPopover_->showAt(anchor);
    // The preview's popover hangs below the point where the screen has room for it.
    if (const QScreen* screen = snowmanPopover_->screen()) {
        const int below = anchor.bottom() + 1 + SnowmanPopover::anchorGap;
        if (below + snowmanPopover_->height() <= screen->availableGeometry().bottom() + 1) {
            // Only y changes, so the x that showAt() kept on the screen stays.
            snowmanPopover_->move(snowmanPopover_->x(), below);
        }
    }
}

void StudioPreviewSurface::mousePressEvent(QMouseEvent* event) {
    DecorationScene& d = scene().decorations();
    if (!d.mouseInteraction()) return;
    const Point p = previewPoint(event->position());
    const std::optional<Uuid> hit = d.hitTest(p, scene().displays(), scene().windowFrames());
    if (!hit) {
        if (const std::optional<int> snowman = snowmanAt(p)) presentSnowman(*snowman, p);
        return;
    }
    // Read before setSelectedID(), after which a first press could not be told from a repeated
    // one.
    const bool wasSelected = d.selectedID() == hit;
    resizeStart_.reset();
    d.setSelectedID(hit);
    notify();

    std::optional<DecorationItem> item;
    if (const std::optional<Point> a = selectedAnchor(item)) {
        // Remembers where the item was grabbed: an anchor at x 100 pressed at 90 gives 10, so
        // dragging to 95 puts it at 105 instead of jumping to the pointer.
        dragOffset_ = {a->x - p.x, a->y - p.y};
        // The first press on an item only selects it; a press on a corner of the selected one resizes.
        if (wasSelected && item->kind != DecorationKind::lights && DecorationArtwork::resizeHandle(*item, *a, p)) {
            // The distance is at least 1 because mouseMoveEvent() divides by it. Scale 1.5 grabbed
            // 20 away and dragged to 30 asks for 30 * 1.5 / 20 = 2.25.
            resizeStart_ = ResizeStart{item->scale, std::max(std::hypot(p.x - a->x, p.y - a->y), 1.0)};
        }
    }
    if (const std::optional<Point> a = selectedAnchor(item); a && item->kind == DecorationKind::lights) {
        const double halfSpan = item->span * item->scale * item->presentationScale / 2;
        // The outer abs measures to the nearer end: with a half span of 50, a press 47 to either
        // side is 3 away. Unlike a corner resize, this works on the first press.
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
        // Reverses the half-span formula of the press: 60 from the anchor at scales of 1 asks for
        // a span of 120. The 0.01 keeps the divisor above zero.
        d.stretchSelected(std::abs(p.x - a->x) * 2 / std::max(item->scale * item->presentationScale, 0.01), item->sag);
    } else {
        d.moveSelected({p.x + dragOffset_.x, p.y + dragOffset_.y}, scene().displays(), scene().windowFrames());
    }
    notify();
}

void StudioPreviewSurface::mouseReleaseEvent(QMouseEvent*) {
    // A press sets this flag only for lights, so without the reset a stretch would carry over into
    // dragging another kind of item.
    resizingLights_ = false;
    resizeStart_.reset();
    notify();
}

}  // namespace quill
