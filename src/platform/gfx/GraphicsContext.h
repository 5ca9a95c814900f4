#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"
#include "platform/gfx/Gradient.h"
#include "platform/gfx/PixelRaster.h"

class QImage;
class QTextLayout;
class QPaintDevice;

namespace quill {

enum class FillRule { winding, evenOdd };
enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };
// Arcs run from their start angle toward growing angles (from +x toward +y) or toward shrinking ones.
enum class ArcDirection { increasing, decreasing };

// The drawing surface every artwork draws through. It gives the drawing code one fixed set of
// defaults whatever the painter underneath does: antialiasing on, non-zero winding unless asked,
// clips that only ever narrow, butt caps and miter joins (limit 10), separate fill and stroke
// colours, radians, a global alpha that replaces the previous one, gradients that fill the clip,
// upright smoothly scaled images and rounded rectangles whose radius never exceeds half a side.
// User space has y growing downward. State is saved and restored only through StateGuard.
//
// Drawing runs on the main thread only. Whatever the drawing code keeps between calls (pictures
// made once, coverage masks, scratch buffers) is a function-local static of the file that uses it:
// one per process, never thread_local, read and written on the main thread alone.
class GraphicsContext {
public:
    static constexpr double defaultMiterLimit = 10;

    // Draws through a painter that is already active; its state is left as found on destruction.
    explicit GraphicsContext(QPainter& painter);
    // Draws onto a device (usually a QImage) through a painter of its own.
    explicit GraphicsContext(QPaintDevice& device);
    ~GraphicsContext();

    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // Saves the whole drawing state (colours, line style, alpha, transform, clip) for its lifetime.
    class StateGuard {
    public:
        explicit StateGuard(GraphicsContext& context) : context_(context) { context_.saveState(); }
        ~StateGuard() { context_.restoreState(); }
        StateGuard(const StateGuard&) = delete;
        StateGuard& operator=(const StateGuard&) = delete;

    private:
        GraphicsContext& context_;
    };

    // Colours and line style.
    void setFillColor(const Rgba& color);
    void setStrokeColor(const Rgba& color);
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    // Sets the alpha applied to everything drawn from now on, replacing any earlier value.
    void setAlpha(double alpha);
    double alpha() const;

    // Transforms; angles in radians, positive from +x toward +y.
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform& transform);
    AffineTransform transform() const;
    // User space to the surface's pixels: the transform with the surface's pixel ratio applied.
    AffineTransform deviceTransform() const;

    // The current path. Filling, stroking and clipping consume it.
    void beginPath();
    void moveTo(Point p);
    void lineTo(Point p);
    void quadCurveTo(Point control, Point end);
    void cubicCurveTo(Point control1, Point control2, Point end);
    void closePath();
    void addRect(const Rect& rect);
    void addEllipse(const Rect& rect);
    void addRoundedRect(const Rect& rect, double radius);
    // A closed path through the points.
    void addPolygon(std::span<const Point> points);
    // An open path through the points.
    void addPolyline(std::span<const Point> points);
    // Joins the current point (if any) to the arc's start with a line, then follows the arc.
    void addArc(Point center, double radius, double startAngle, double endAngle, ArcDirection direction);
    bool isPathEmpty() const;

    void fillPath(FillRule rule = FillRule::winding);
    void strokePath();
    void fillAndStrokePath(FillRule rule = FillRule::winding);
    // Narrows the clip to the inside of the current path.
    void clipToPath(FillRule rule = FillRule::winding);

    // Shapes drawn at once; they leave the current path alone.
    void fillRect(const Rect& rect);
    void fillEllipse(const Rect& rect);
    void fillRoundedRect(const Rect& rect, double radius);
    void strokeLine(Point from, Point to);
    void clipToRect(const Rect& rect);

    // Paints the gradient over the whole clip. Without extension nothing is painted before the
    // start line or circle, or after the end one.
    void drawLinearGradient(const Gradient& gradient, Point start, Point end, GradientExtension extension);
    void drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius, Point endCenter,
                            double endRadius, GradientExtension extension);
    // Fills the current path (and consumes it) with the gradient extended past both ends: what
    // clipping to the path and drawing the gradient extended both ways paints, without the cost of
    // a clip. Shapes that lie between the gradient's ends are shaded exactly as without extension.
    void fillPathWithLinearGradient(const Gradient& gradient, Point start, Point end,
                                    FillRule rule = FillRule::winding);
    void fillPathWithRadialGradient(const Gradient& gradient, Point startCenter, double startRadius, Point endCenter,
                                    double endRadius, FillRule rule = FillRule::winding);

    // Draws the image (or a part of it, in pixels) upright, stretched into the rectangle.
    void drawImage(const QImage& image, const Rect& rect);
    void drawImage(const QImage& image, const Rect& rect, const Rect& sourcePixels);
    // Draws the image a pixel of it to a pixel of the surface, its top-left corner at `pixel` as
    // deviceTransform() counts the surface's pixels: copied, not resampled, at a whole pixel.
    void drawImageAtPixel(const QImage& image, Point pixel);

    // Draws text already laid out, its layout origin at `origin`, in the fill colour.
    void drawTextLayout(const QTextLayout& layout, Point origin);

    // Makes the rectangle (or everything inside the clip) fully transparent.
    void clearRect(const Rect& rect);
    void clear();

    // The pixels underneath, for drawing by hand, when that gives what the painter would: a
    // premultiplied ARGB32 image at one pixel per unit, moved only by a translation, clipped to a
    // rectangle of whole pixels. None otherwise.
    std::optional<PixelSurface> pixelSurface() const;

private:
    struct State {
        QColor fill{Qt::black};
        QColor stroke{Qt::black};
        double lineWidth = 1;
        LineCap cap = LineCap::butt;
        LineJoin join = LineJoin::miter;
        double miterLimit = defaultMiterLimit;
    };
    struct Saved {
        State state;
        QTransform transform;
        double alpha = 1;
        std::optional<QRect> pixelClip;
        // The painter's own state is saved only once a clip narrows inside this level.
        bool painterSaved = false;
    };
    enum class PainterPaint { unknown, fill, stroke, fillAndStroke };

    void setUp();
    void saveState();
    void restoreState();
    void prepare(PainterPaint paint);
    QPen makePen() const;
    void willNarrowClip();
    // A user-space rectangle covering everything the clip lets through, if anything.
    std::optional<QRectF> paintableBounds() const;
    // The rectangle in device pixels, when the transform only moves it and its edges fall on
    // whole pixels.
    std::optional<QRect> devicePixels(const Rect& rect) const;
    void fillWithBrush(const QPainterPath& area, const QBrush& brush);

    std::optional<QPainter> ownPainter_;
    QPainter* painter_;
    State state_;
    std::vector<Saved> saved_;
    QPainterPath path_;
    PainterPaint painterPaint_ = PainterPaint::unknown;
    // The clip in device pixels while it is known to be such a rectangle (see pixelSurface).
    std::optional<QRect> pixelClip_;
};

}  // namespace quill
