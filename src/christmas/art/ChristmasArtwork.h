#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "christmas/ChristmasDelivery.h"
#include "christmas/ChristmasVehicle.h"
#include "christmas/SantaFlight.h"
#include "platform/core/Color.h"
#include "platform/core/Geometry.h"

namespace quill {

class ChristmasScene;
class GraphicsContext;
class SnowScene;
struct PixelSurface;

// Drawing of the Christmas layer of a snow world: the deliveries (the thrown light string and the
// falling present), Santa's sleigh with its reindeer and the working snowplow or excavator. A pure function of the
// scene; every function leaves the context's state as it found it. World space, y down.
namespace ChristmasArtwork {

inline constexpr Rgba ink{0.09, 0.15, 0.22, 1};
inline constexpr Rgba frost{0.84, 0.95, 1, 1};
inline constexpr Rgba red{0.87, 0.16, 0.27, 1};
inline constexpr Rgba gold{1, 0.72, 0.27, 1};
inline constexpr Rgba brown{0.70, 0.42, 0.24, 1};
inline constexpr Rgba steel{0.34, 0.46, 0.57, 1};
inline constexpr Rgba burgundy{0.48, 0.07, 0.16, 1};
inline constexpr Rgba amber{0.71, 0.36, 0.10, 1};
inline constexpr Rgba cream{1, 0.89, 0.69, 1};
inline constexpr Rgba white{1, 1, 1, 1};

// The Christmas layer of the scene for the dirty world rectangle `dirty`; nothing unless the
// scene's Christmas mode is on.
void render(const SnowScene& scene, GraphicsContext& context, const Rect& dirty);
// The same for a Christmas state on its own, without the vehicle: `christmasOn` stands for the snow
// world's option and `landing` gives where a display's present comes to rest.
void render(const ChristmasScene& christmas, bool christmasOn, const std::function<Point(const Rect&)>& landing,
            GraphicsContext& context, const Rect& dirty);

// One delivery, clipped to its display. `studioManaged`: the decorations take over the delivered
// string and present, so the thrown string and the falling present show only until they appear.
void drawDelivery(const ChristmasDelivery& delivery, bool studioManaged, Point landingPoint, GraphicsContext& context);
// Where drawDelivery paints at the delivery's age, within its display: the thrown string and the
// present, each grown for antialiasing; nothing while neither shows.
std::vector<Rect> deliveryBounds(const ChristmasDelivery& delivery, bool studioManaged, Point landingPoint);

// The ovals a bulb of the thrown string is made of, around its point on the string: outer and
// inner glow, bulb and highlight.
inline const std::array<Rect, 4> thrownBulbShape{
    {{-9, -3, 18, 19}, {-6, -1, 12, 14}, {-3.5, 1, 7, 10}, {-1.5, 2.5, 2.5, 4}}};
// Their colours for a bulb of the palette colour `color` lit to `glow` (0...1).
std::array<Rgba, 4> thrownBulbOvals(int color, double glow);
// Blends a thrown bulb with its point at `at` (user space) straight into the pixels, its place
// kept to an eighth of a pixel.
void thrownBulb(const PixelSurface& surface, Point at, int color, double glow);

// The sleigh, Santa and the reindeer, with the context's origin at the flight's position; `phase`
// is the flight's age in seconds.
void sleigh(GraphicsContext& context, double phase, bool throwingLights);

// Where the flight paints at its age, before the clip to its display: the sleigh group with the
// throwing arm raised, grown for antialiasing.
Rect flightBounds(const SantaFlight& flight);

// One reindeer, its origin 22 pt left of and 5 pt below its reins point; `stride` is its leg phase.
void reindeer(double stride, bool lead, GraphicsContext& context);

// The scene's vehicle on the ledge it clears, as the ledge is presented during a window drag, in
// the visible stretch that holds its cell and behind the windows in front; skipped when `dirty`
// misses the ledge.
void drawVehicle(const SnowScene& scene, GraphicsContext& context, const Rect& dirty);
// Where drawVehicle may paint: its clip before the windows in front are cut out. Nothing when the
// vehicle is not drawn at all.
std::optional<Rect> vehicleArea(const SnowScene& scene);

// The vehicle in its own coordinates (below), facing and turning as its state says; `motion`: the
// snow world allows decorative motion.
void drawWorkingVehicle(const ChristmasVehicle& vehicle, bool motion, GraphicsContext& context);
// The snowplow in vehicle coordinates: origin on the ledge under its centre, x toward its front,
// y down. `phase` turns the wheels (radians); `bladeSnow` is the heap on the blade.
void drawPlow(double phase, double bladeSnow, GraphicsContext& context);
// The excavator in vehicle coordinates; without `animated` its arm rests and nothing moves.
void drawExcavator(const ChristmasVehicle& vehicle, bool animated, GraphicsContext& context);
// The arm's pose for the vehicle's current operation.
ExcavatorPose excavatorPose(const ChristmasVehicle& vehicle);

struct ExcavatorTurn {
    double width = 1;       // horizontal squeeze
    double newProfile = 0;  // weight of the new facing's image
};
// The excavator's turn at progress t (0...1): it narrows to 0.42 mid-turn while the new facing
// fades in between 0.25 and 0.75.
ExcavatorTurn excavatorTurn(double t);

// Fills the closed polygon through the points, non-zero winding.
void fill(std::span<const Point> points, const Rgba& color, GraphicsContext& context);

}  // namespace ChristmasArtwork

}  // namespace quill
