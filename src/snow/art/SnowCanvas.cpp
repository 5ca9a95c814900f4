#include "snow/art/SnowCanvas.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "decorations/art/CompanionArtwork.h"
#include "platform/core/DevicePixels.h"
#include "platform/core/PutRects.h"
#include "platform/gfx/GraphicsContext.h"
#include "snow/Flake.h"
#include "snow/SnowScene.h"
#include "snow/art/DecorationLayerArtwork.h"
#include "snow/art/DemoSceneArtwork.h"
#include "snow/art/SnowArtwork.h"

namespace quill {

namespace {

// The changed tiles fall on the grid of a tile mask of the view.
bool onGrid(const std::vector<Rect>& tiles, double width, double height) {
    const auto onLine = [](double v) {
        const auto whole = static_cast<long long>(v);
        return static_cast<double>(whole) == v && whole % TileMask::defaultTileSize == 0;
    };
    return std::all_of(tiles.begin(), tiles.end(), [&](const Rect& r) {
        return r.minX() >= 0 && r.minY() >= 0 && r.maxX() <= width && r.maxY() <= height && onLine(r.minX()) &&
               onLine(r.minY()) && (onLine(r.maxX()) || r.maxX() == width) && (onLine(r.maxY()) || r.maxY() == height);
    });
}

// The preview's still background (sky, moon, hills) over `world`, drawn once for the view's
// scale and copied pixel for pixel on every frame after: filled anew, it took most of a preview
// frame. Drawn directly where the view is turned, mirrored or moved by part of a pixel.
void drawPreviewBackground(GraphicsContext& context, const Rect& world) {
    const AffineTransform device = context.deviceTransform();
    const bool copies = device.b == 0 && device.c == 0 && device.a > 0 && device.d > 0 && std::isfinite(device.tx) &&
                        std::isfinite(device.ty) && device.tx == std::round(device.tx) &&
                        device.ty == std::round(device.ty);
    const double width = std::ceil(world.width() * device.a);
    const double height = std::ceil(world.height() * device.d);
    if (!copies || !(width >= 1 && height >= 1 && width * height <= 16'000'000)) {
        DemoScene::background(context, world, DemoScene::desktopWindow, false);
        return;
    }
    struct Picture {
        QImage image;
        Rect world;
        double scaleX = 0, scaleY = 0;
    };
    static Picture kept;
    if (kept.image.isNull() || kept.world != world || kept.scaleX != device.a || kept.scaleY != device.d) {
        kept = {QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied), world,
                device.a, device.d};
        kept.image.fill(Qt::transparent);
        GraphicsContext picture(kept.image);
        picture.scale(device.a, device.d);
        DemoScene::background(picture, world, DemoScene::desktopWindow, false);
    }
    context.drawImageAtPixel(kept.image, {device.tx, device.ty});
}

}  // namespace

SnowCanvas::SnowCanvas(const SnowScene& scene, const Rect& worldFrame) : scene_(&scene), worldFrame_(worldFrame) {}

void SnowCanvas::draw(QPainter* painter, const Size& size) const { paint(painter, size, nullptr); }

void SnowCanvas::draw(QPainter* painter, const Size& size, const Changes& changes) const {
    if (changes.isEmpty()) return;
    paint(painter, size, &changes);
}

std::vector<Rect> SnowCanvas::Changes::all() const {
    std::vector<Rect> result = tiles;
    result.insert(result.end(), whole.begin(), whole.end());
    return result;
}

std::vector<Rect> SnowCanvas::Changes::shown(const Size& size) const {
    if (isEmpty()) return {};
    const int width = static_cast<int>(clampToInteger(std::ceil(size.width), 0, 1'000'000));
    const int height = static_cast<int>(clampToInteger(std::ceil(size.height), 0, 1'000'000));
    std::vector<PixelRect> pixels;
    const auto addAll = [&](const std::vector<Rect>& rects) {
        for (const Rect& r : rects) pixels.push_back(pixelsCovering(r));
    };
    if (changed.empty()) {
        addAll(tiles);
        addAll(whole);
    } else {
        addAll(changed);
    }
    std::vector<Rect> result;
    for (const PixelRect& p : putRects(pixels, width, height, putRowGrid, putRequestCost)) {
        result.push_back({static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.width),
                          static_cast<double>(p.height)});
    }
    return result;
}

SnowCanvas::Changes SnowCanvas::takeChanges(const Size& size) {
    const Rect bounds{0, 0, size.width, size.height};
    if (!bounds.isFinite() || bounds.isEmpty()) return {};
    const int width = static_cast<int>(clampToInteger(std::ceil(size.width), 0, 1'000'000));
    const int height = static_cast<int>(clampToInteger(std::ceil(size.height), 0, 1'000'000));
    if (preview) return {{bounds}, {}, nullptr, {bounds}};
    SceneFootprint now = decorationsOnly ? SceneFootprint::ofDecorationLayer(*scene_, worldFrame_)
                                         : SceneFootprint::of(*scene_, worldFrame_);
    auto shared = std::make_shared<TileMask>(width, height);
    TileMask& mask = *shared;
    if (!known_ || footprintSize_ != size) {
        mask.addAll();
        footprint_ = std::move(now);
        footprintSize_ = size;
        known_ = true;
        return {{}, {bounds}, nullptr, {bounds}};
    }
    // Outside the places of what changed a repainted tile comes out as it was.
    std::vector<Rect> changed;
    for (const Rect& r : SceneFootprint::changes(footprint_, now)) {
        mask.add(r);
        const Rect part = r.intersection(bounds);
        if (!part.isNull() && !part.isEmpty()) changed.push_back(part);
    }
    // Everything but beds and flakes that a changed tile touches is repainted whole, in one rectangle
    // holding every such thing it overlaps (see paint).
    std::vector<Rect> whole;
    std::vector<bool> taken(now.items.size(), false);
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < now.items.size(); ++i) {
            const SceneFootprint::Item& item = now.items[i];
            if (!item.whole || taken[i]) continue;
            const Rect b = item.bounds.intersection(bounds);
            if (b.isNull() || b.isEmpty()) continue;
            const bool touched = mask.touches(b) || std::any_of(whole.begin(), whole.end(),
                                                                [&](const Rect& w) { return w.intersects(b); });
            if (!touched) continue;
            taken[i] = true;
            grew = true;
            Rect merged = b;
            // Join every rectangle it overlaps, so each overlapping pair is painted in one pass.
            for (auto it = whole.begin(); it != whole.end();) {
                if (it->intersects(merged)) {
                    merged = merged.united(*it);
                    it = whole.erase(it);
                } else {
                    ++it;
                }
            }
            whole.push_back(merged);
        }
    }
    footprint_ = std::move(now);
    footprintSize_ = size;
    known_ = true;
    std::vector<Rect> tiles = mask.rects();
    // The decoration layer's few rectangles each take one pass; however much they cover, painting
    // and putting the rest of the screen too would only cost more.
    if (decorationsOnly) return {std::move(tiles), std::move(whole), std::move(shared), {}};
    // When most of the view changed, one pass over all of it is cheaper than many clipped ones.
    double area = 0;
    for (const Rect& r : tiles) area += r.width() * r.height();
    for (const Rect& r : whole) area += r.width() * r.height();
    if (area >= fullRepaintShare * bounds.width() * bounds.height()) return {{}, {bounds}, nullptr, std::move(changed)};
    return {std::move(tiles), std::move(whole), std::move(shared), std::move(changed)};
}

void SnowCanvas::paint(QPainter* painter, const Size& size, const Changes* changes) const {
    if (painter == nullptr || !painter->isActive()) return;
    const Rect bounds{0, 0, size.width, size.height};
    if (!bounds.isFinite() || bounds.isEmpty() || !worldFrame_.isFinite()) return;

    GraphicsContext context(*painter);
    // A view paints only itself, whatever the host's painter would let through.
    context.clipToRect(bounds);
    if (changes == nullptr || preview) {
        context.clearRect(bounds);
        paintContent(context, bounds);
        return;
    }
    const Point origin = worldFrame_.origin;
    if (decorationsOnly) {
        // Everything of this layer is repainted whole; a changed tile outside all of it held
        // something that has gone.
        for (const Rect& rect : changes->tiles) {
            const Rect part = rect.intersection(bounds);
            if (!part.isNull() && !part.isEmpty()) context.clearRect(part);
        }
        for (const Rect& rect : changes->whole) {
            const Rect part = rect.intersection(bounds);
            if (part.isNull() || part.isEmpty()) continue;
            GraphicsContext::StateGuard guard(context);
            context.clipToRect(part);
            context.clearRect(part);
            paintDecorationLayer(context, part.offsetBy(origin.x, origin.y));
        }
        return;
    }
    // Tiles hold only beds and flakes of their own: everything else a changed tile touches is
    // repainted whole below, over the tiles.
    if (!changes->tiles.empty()) {
        const auto surface = context.pixelSurface();
        // Tiles taken from a mask of this view lie on its grid.
        const TileMask* mask = changes->mask.get();
        const bool fromMask = mask && mask->tileSize() == TileMask::defaultTileSize &&
                              mask->width() == clampToInteger(std::ceil(size.width), 0, 1'000'000) &&
                              mask->height() == clampToInteger(std::ceil(size.height), 0, 1'000'000);
        if (surface && surface->dx == 0 && surface->dy == 0 &&
            (fromMask || onGrid(changes->tiles, bounds.width(), bounds.height()))) {
            paintTiles(*surface, size, *changes);
        } else {
            paintTiles(context, bounds, *changes);
        }
    }
    // Each in a plain rectangle of its own: cut by a clip, some drawing comes out a little
    // differently than in a full redraw (clip paths that look rectangular inside the clip lose
    // their soft edges; gradients and scaled images are sampled from where the clip starts each
    // row; a clip of many rectangles blends coverage a little differently).
    for (const Rect& rect : changes->whole) {
        const Rect part = rect.intersection(bounds);
        if (part.isNull() || part.isEmpty()) continue;
        GraphicsContext::StateGuard guard(context);
        context.clipToRect(part);
        context.clearRect(part);
        SnowArtwork::render(*scene_, context, worldFrame_, true, part.offsetBy(origin.x, origin.y));
    }
}

void SnowCanvas::paintTiles(GraphicsContext& context, const Rect& bounds, const Changes& changes) const {
    const Point origin = worldFrame_.origin;
    // Flakes by band of tile rows, each band keeping the drawing order.
    const std::vector<const Flake*> flakes = SnowArtwork::drawnFlakes(*scene_, worldFrame_);
    const int bands =
        static_cast<int>(clampToInteger(std::ceil(bounds.height() / TileMask::defaultTileSize), 1, 100'000));
    const auto band = [&](double y) {
        return static_cast<int>(clampToInteger(std::floor(y / TileMask::defaultTileSize), 0, bands - 1));
    };
    std::vector<std::vector<std::size_t>> inBand(static_cast<std::size_t>(bands));
    for (std::size_t i = 0; i < flakes.size(); ++i) {
        const double reach = SnowArtwork::flakeReach(*flakes[i]) + 1;
        const double y = flakes[i]->p.y - origin.y;
        if (!(y + reach > 0 && y - reach < bounds.height())) continue;
        for (int b = band(y - reach); b <= band(y + reach); ++b) inBand[static_cast<std::size_t>(b)].push_back(i);
    }
    std::vector<std::size_t> picked;
    std::vector<const Flake*> candidates;
    for (const Rect& rect : changes.tiles) {
        const Rect part = rect.intersection(bounds);
        if (part.isNull() || part.isEmpty()) continue;
        // A tile inside a rectangle repainted whole is painted there.
        const bool covered = std::any_of(changes.whole.begin(), changes.whole.end(), [&](const Rect& w) {
            return w.minX() <= part.minX() && part.maxX() <= w.maxX() && w.minY() <= part.minY() &&
                   part.maxY() <= w.maxY();
        });
        if (covered) continue;
        picked.clear();
        const int last = band(part.maxY() - 0.5);
        for (int b = band(part.minY()); b <= last; ++b) {
            const auto& in = inBand[static_cast<std::size_t>(b)];
            picked.insert(picked.end(), in.begin(), in.end());
        }
        if (band(part.minY()) != last) {
            std::sort(picked.begin(), picked.end());
            picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
        }
        candidates.clear();
        for (std::size_t i : picked) candidates.push_back(flakes[i]);
        const Rect area = part.offsetBy(origin.x, origin.y);
        GraphicsContext::StateGuard guard(context);
        context.clipToRect(part);
        context.clearRect(part);
        SnowArtwork::renderBeds(*scene_, context, worldFrame_, area);
        SnowArtwork::renderFlakes(candidates, context, worldFrame_, area);
    }
}

void SnowCanvas::paintTiles(const PixelSurface& surface, const Size& size, const Changes& changes) const {
    // Every changed tile is cleared, then the beds and every flake that reaches one are drawn once,
    // kept to the changed tiles by their mask.
    const int width = static_cast<int>(clampToInteger(std::ceil(size.width), 0, 1'000'000));
    const int height = static_cast<int>(clampToInteger(std::ceil(size.height), 0, 1'000'000));
    std::optional<TileMask> own;
    const TileMask* known = changes.mask.get();
    if (known == nullptr || known->width() != width || known->height() != height) {
        own.emplace(width, height);
        for (const Rect& r : changes.tiles) own->add(r);
        known = &*own;
    }
    const TileMask& mask = *known;
    for (const Rect& r : changes.tiles) {
        const auto i = [](double v) { return static_cast<int>(clampToInteger(v, -1'000'000, 1'000'000)); };
        PixelRaster::clear(surface, i(r.minX()), i(r.minY()), i(r.maxX()), i(r.maxY()));
    }
    PixelSurface world = surface;
    world.x1 = std::min(world.x1, width);
    world.y1 = std::min(world.y1, height);
    world.mask = mask.marks();
    world.maskTile = mask.tileSize();
    world.maskColumns = mask.columns();
    // Beneath the flakes, the beds, which are not repainted whole.
    SnowArtwork::renderBeds(*scene_, world, worldFrame_);
    world.dx -= worldFrame_.minX();
    world.dy -= worldFrame_.minY();
    for (const Flake* flake : SnowArtwork::drawnFlakes(*scene_, worldFrame_)) {
        const double reach = SnowArtwork::flakeReach(*flake) + 1;
        const Rect picture{flake->p.x - worldFrame_.minX() - reach, flake->p.y - worldFrame_.minY() - reach, 2 * reach,
                           2 * reach};
        if (mask.touches(picture)) SnowArtwork::drawFlake(*flake, world);
    }
}

void SnowCanvas::paintContent(GraphicsContext& context, const Rect& bounds) const {
    if (preview) {
        if (worldFrame_.isEmpty()) return;
        GraphicsContext::StateGuard guard(context);
        // The demonstration world fills the view whatever its size.
        context.scale(bounds.width() / worldFrame_.width(), bounds.height() / worldFrame_.height());
        drawPreviewBackground(context, worldFrame_);
        if (studioPreview) {
            SnowArtwork::renderStudio(*scene_, context, worldFrame_);
            return;
        }
        // The desktop decorations stand behind the sample window.
        SnowArtwork::drawDecorations(*scene_, context, worldFrame_, true);
        const auto& ledges = scene_->ledges();
        DemoScene::drawWindow(context, ledges.empty() ? DemoScene::desktopWindow : ledges.front().frame, false);
        SnowArtwork::render(*scene_, context, worldFrame_, false);
        CompanionArtwork::render(scene_->companions(), scene_->allowsDecorativeMotion(), context, worldFrame_, true,
                                 true);
        return;
    }
    if (decorationsOnly) {
        paintDecorationLayer(context, worldFrame_);
        return;
    }
    SnowArtwork::render(*scene_, context, worldFrame_, true);
}

void SnowCanvas::paintDecorationLayer(GraphicsContext& context, const Rect& area) const {
    // The desktop decorations and then the visiting characters; there is no snow in this layer.
    GraphicsContext::StateGuard guard(context);
    context.translate(-worldFrame_.minX(), -worldFrame_.minY());
    SnowArtwork::drawDecorations(*scene_, context, worldFrame_, true, area);
    if (scene_->options().christmas) {
        CompanionArtwork::render(scene_->companions(), scene_->allowsDecorativeMotion(), context, worldFrame_, true,
                                 false);
    }
}

std::string SnowCanvas::roleText() const {
    const char* role = preview ? "preview" : decorationsOnly ? "decorations" : "snow";
    const auto whole = [](double v) {
        return std::to_string(clampToInteger(std::trunc(v), -1'000'000'000, 1'000'000'000));
    };
    return std::string(role) + "@" + whole(worldFrame_.minX()) + "," + whole(worldFrame_.minY());
}

}  // namespace quill
