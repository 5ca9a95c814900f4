#pragma once

// A made-up desktop for the developer tools and the benchmarks: screens of 1920 × 1080 side by
// side, each with up to twelve windows in three rows, and beds that can be filled at once.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "snow/SnowScene.h"

namespace quill::sample {

inline constexpr double screenWidth = 1920;
inline constexpr double screenHeight = 1080;

inline std::vector<Rect> screens(int count) {
    std::vector<Rect> result;
    for (int d = 0; d < count; ++d) result.push_back({d * screenWidth, 0, screenWidth, screenHeight});
    return result;
}

// Window k of a screen: four columns, three rows, every other column a little lower.
inline Rect windowFrame(int display, int k) {
    const int column = k % 4;
    const int row = (k / 4) % 3;
    return {display * screenWidth + 40 + column * 470, 90.0 + row * 330 + (column % 2) * 36, 420, 250};
}

// `windows` window ledges, filled screen by screen, twelve to a screen; ids from 1.
inline std::vector<Ledge> windowLedges(int displays, int windows) {
    std::vector<Ledge> ledges;
    for (int k = 0; k < windows && displays > 0; ++k) {
        const int display = std::min(k / 12, displays - 1);
        Ledge ledge;
        ledge.id = static_cast<LedgeID>(k + 1);
        ledge.frame = windowFrame(display, k % 12);
        ledge.visible = {{ledge.frame.minX() + 10, ledge.frame.maxX() - 10}};
        ledges.push_back(ledge);
    }
    return ledges;
}

inline std::unique_ptr<SnowScene> desktop(int displays, int windows, std::uint64_t seed) {
    auto scene = std::make_unique<SnowScene>(seed);
    scene->setDisplays(screens(displays));
    scene->setLedges(windowLedges(displays, windows));
    return scene;
}

// Every cell of every bed at the given share of its capacity.
inline void fillBeds(SnowScene& scene, double share) {
    for (auto& [id, bed] : scene.editPowder()) {
        for (int i = 0; i < bed.count(); ++i) bed.levels[static_cast<std::size_t>(i)] = share * Powder::capacity(i);
    }
}

}  // namespace quill::sample
