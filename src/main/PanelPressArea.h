#pragma once

#include <vector>

#include "desktop/DesktopOverlayPlatform.h"
#include "platform/core/Geometry.h"

namespace quill {

class GraphicsContext;

// A panel's item or snowman, drawn in world coordinates.
void drawPanelPicture(const DecorationPanelPicture& picture, GraphicsContext& context);

// What shapes a panel's press area: the picture without the moment, the wind or a globe's swirl,
// and a melting snowman's age in steps, so that an animated item neither measures nor sends its
// shape again every frame; in the panel's own coordinates (its frame at the origin), so that a
// panel carried along by a dragged window does not either. Equal shapes give equal press areas.
DecorationPanelPicture panelPressShape(DecorationPanelPicture picture);

// Where a panel takes presses, in the coordinates of `shape`: where its item is drawn at rest, within its
// input area, grown by a little and by as far as its sway reaches. Elsewhere a press belongs to
// what is drawn there: a panel below, or the desktop and its windows.
std::vector<Rect> panelPressArea(const DecorationPanelPicture& shape);

}  // namespace quill
