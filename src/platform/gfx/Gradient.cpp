/*
 * Prepares a gradient's stops at construction: locations are clamped, sorted and then converted,
 * so both lists match index for index.
 */
#include "platform/gfx/Gradient.h"

#include <algorithm>
#include <cmath>

namespace quill {

namespace {

// NaN is caught first because std::clamp would return it unchanged.
double unit(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

}  // namespace

QColor toQColor(const Rgba& c) {
    return QColor::fromRgbF(static_cast<float>(unit(c.red)), static_cast<float>(unit(c.green)),
                            static_cast<float>(unit(c.blue)), static_cast<float>(unit(c.alpha)));
}

Gradient::Gradient(std::initializer_list<GradientStop> stops) : Gradient(std::vector<GradientStop>(stops)) {}

Gradient::Gradient(std::vector<GradientStop> stops) : stops_(std::move(stops)) {
    for (auto& s : stops_) s.location = unit(s.location);
    // Clamping comes first, as NaN would break the ordering. The sort is stable so that stops at
    // one location, such as 1.2 and 1.5 both clamped to 1, keep their given order.
    std::stable_sort(stops_.begin(), stops_.end(),
                     [](const GradientStop& a, const GradientStop& b) { return a.location < b.location; });
    toolkitStops_.reserve(static_cast<qsizetype>(stops_.size()));
    for (const auto& s : stops_) toolkitStops_.append({s.location, toQColor(s.color)});
}

}  // namespace quill
