#pragma once

#include <QColor>
#include <QGradient>
#include <initializer_list>
#include <vector>

#include "platform/core/Color.h"

namespace quill {

// A colour stop of a gradient: a location in 0...1 and a device-RGB colour.
struct GradientStop {
    double location = 0;
    Rgba color;
    bool operator==(const GradientStop&) const = default;
};

// Converts a colour to the toolkit's form, clamping every component into 0...1 (NaN becomes 0).
QColor toQColor(const Rgba& color);

// A colour ramp that GraphicsContext draws linearly or radially. Made once and reused: the stops are
// converted when the gradient is built, so drawing it allocates nothing for them.
class Gradient {
public:
    Gradient(std::initializer_list<GradientStop> stops);
    explicit Gradient(std::vector<GradientStop> stops);

    // The stops sorted by location, locations clamped into 0...1.
    const std::vector<GradientStop>& stops() const { return stops_; }
    const QGradientStops& toolkitStops() const { return toolkitStops_; }

private:
    std::vector<GradientStop> stops_;
    QGradientStops toolkitStops_;
};

// Whether a gradient keeps painting its end colours beyond its start and its end.
struct GradientExtension {
    bool beforeStart = false;
    bool afterEnd = false;
    bool operator==(const GradientExtension&) const = default;

    static const GradientExtension none;
    static const GradientExtension both;
    static const GradientExtension drawsBeforeStart;
    static const GradientExtension drawsAfterEnd;
};

inline constexpr GradientExtension GradientExtension::none{false, false};
inline constexpr GradientExtension GradientExtension::both{true, true};
inline constexpr GradientExtension GradientExtension::drawsBeforeStart{true, false};
inline constexpr GradientExtension GradientExtension::drawsAfterEnd{false, true};

}  // namespace quill
