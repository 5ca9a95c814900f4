#include "snow/art/SnowCanvas.h"

#include <QPainter>
#include <cmath>

#include "platform/gfx/GraphicsContext.h"
#include "snow/SnowScene.h"
#include "snow/art/DemoSceneArtwork.h"
#include "snow/art/SnowArtwork.h"

namespace quill {

SnowCanvas::SnowCanvas(const SnowScene& scene, const Rect& worldFrame) : scene_(&scene), worldFrame_(worldFrame) {}

void SnowCanvas::draw(QPainter* painter, const Size& size) const {
    if (painter == nullptr || !painter->isActive()) return;
    const Rect bounds{0, 0, size.width, size.height};
    if (!bounds.isFinite() || bounds.isEmpty() || !worldFrame_.isFinite()) return;

    GraphicsContext context(*painter);
    // A view paints only itself, whatever the host's painter would let through.
    context.clipToRect(bounds);
    context.clearRect(bounds);
    if (preview) {
        if (worldFrame_.isEmpty()) return;
        GraphicsContext::StateGuard guard(context);
        // The demonstration world fills the view whatever its size.
        context.scale(bounds.width() / worldFrame_.width(), bounds.height() / worldFrame_.height());
        DemoScene::background(context, worldFrame_, DemoScene::desktopWindow, false);
        if (studioPreview) {
            // The decoration studio's rendering joins here with the decorations.
            return;
        }
        // The desktop decorations join here, behind the sample window.
        const auto& ledges = scene_->ledges();
        DemoScene::drawWindow(context, ledges.empty() ? DemoScene::desktopWindow : ledges.front().frame, false);
        SnowArtwork::render(*scene_, context, worldFrame_, false);
        // The visiting characters and the greeting train join here.
        return;
    }
    if (decorationsOnly) {
        // The desktop decorations and the visiting characters join here; there is no snow in this layer.
        return;
    }
    SnowArtwork::render(*scene_, context, worldFrame_, true);
}

std::string SnowCanvas::roleText() const {
    const char* role = preview ? "preview" : decorationsOnly ? "decorations" : "snow";
    const auto whole = [](double v) {
        return std::to_string(clampToInteger(std::trunc(v), -1'000'000'000, 1'000'000'000));
    };
    return std::string(role) + "@" + whole(worldFrame_.minX()) + "," + whole(worldFrame_.minY());
}

}  // namespace quill
