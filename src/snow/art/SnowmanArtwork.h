#pragma once

#include <span>

#include "decorations/SnowmanStyle.h"
#include "platform/core/Geometry.h"
#include "platform/gfx/Gradient.h"

namespace quill {

class GraphicsContext;
struct SnowStack;

// Drawing of snowballs and of stacks of one to three balls, the top three dressed as a snowman.
namespace SnowArtwork {

// What the drawing reads of a stack of snowballs.
struct StackDrawing {
    long long id = 0;               // only a phase for the scarf's swing
    std::span<const double> sizes;  // ball radii, bottom ball first
    double settledAt = 0;           // scene time when the stack last settled
    SnowmanStyle style;
    double meltProgress = 0;  // 0...1

    // Three balls make a snowman.
    bool complete() const { return sizes.size() == 3; }
};

// The shading of every ball: white at the light spot, pale blue toward the rim.
const Gradient& ballGradient();

// One slightly squat ball, 2 r wide and 1.93 r tall, with speckles that turn with `rotation`.
void drawBall(Point center, double radius, double rotation, GraphicsContext& context);

// A stack standing on `base` (the ground point under its centre), drawn upward. A freshly settled
// stack wobbles while `animated`; a snowman's scarf end blows with `wind` (pt/s, toward +x).
void drawStack(const StackDrawing& stack, Point base, double time, double wind, bool animated,
               GraphicsContext& context);
// The same for a stack of the snow world.
void drawStack(const SnowStack& stack, Point base, double time, double wind, bool animated, GraphicsContext& context);

}  // namespace SnowArtwork

}  // namespace quill
