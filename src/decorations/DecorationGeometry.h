#pragma once

#include "decorations/DecorationItem.h"
#include "platform/core/Geometry.h"

namespace quill {

// The geometric half of the decoration artwork: the box a decoration covers around its anchor (the
// bottom centre of its picture; for a light string the middle of the line between the wire's
// ends) and its resize corners. Placing, hit tests, arrangement and the drawing all use these.
namespace DecorationArtwork {

// Every box is grown by this much for hit-testing; light strings carry their own margins.
inline constexpr double boxMargin = 2;
inline constexpr double handleGrowth = 4;
inline constexpr double handleReach = 13;

// The picture's box in item coordinates before scaling, not grown: bottom edge on the anchor,
// centred on it. A light string has no fixed box (its size comes from span and sag): empty.
Rect artworkBox(DecorationKind kind);

// The covered box around the anchor, scaled by scale x presentationScale.
Rect bounds(const DecorationItem& item, Point anchor);

// True when the probe lies within 13 pt of a corner of the box grown by 4 pt.
bool resizeHandle(const DecorationItem& item, Point anchor, Point probe);

// The largest sway angle, in radians, reached in a wind of 280 pt/s.
inline constexpr double swayLimit = 0.035;

// How far a decoration is turned about its anchor at `time` in `wind` (pt/s): none for a light
// string or without `animated`. The angle moves in steps that move the farthest corner of the box
// a quarter point, so that a light wind, which turns a decoration by less than that, leaves it
// still instead of repainting it every frame for a change no one can see.
double swayAngle(const DecorationItem& item, double time, double wind, bool animated);
// Whether `wind` turns the decoration far enough for swayAngle to leave zero.
bool sways(const DecorationItem& item, double wind);

// The decorations' own motions (sway, twinkle, flame, steam, rocking) move this many steps a
// second: while snow drifts at 30 frames a second a decoration changes on every third frame, which
// no one sees in motions that take a second or more each way, and cuts what the decorations cost
// to a third.
inline constexpr double motionSteps = 10;
// The clock those motions follow at the scene's `time`: its last whole step. Not a number stays so.
double motionTime(double time);

}  // namespace DecorationArtwork

// Where `point` lies on `display` as the fractions a decoration stores in x and y, each kept in
// 0...1; NaN becomes 0.
Point displayFraction(const Rect& display, Point point);

}  // namespace quill
