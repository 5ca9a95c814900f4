#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "christmas/ChristmasAction.h"
#include "christmas/ChristmasScene.h"
#include "decorations/DecorationItem.h"
#include "decorations/DecorationScene.h"
#include "decorations/HolidayCompanions.h"
#include "platform/core/Geometry.h"
#include "platform/core/UserDefaults.h"
#include "snow/FallingBall.h"
#include "snow/Flake.h"
#include "snow/Ledge.h"
#include "snow/Powder.h"
#include "snow/PowderGust.h"
#include "snow/PowderSlide.h"
#include "snow/PowderSpill.h"
#include "snow/SnowDrag.h"
#include "snow/SnowOptions.h"
#include "snow/SnowRandom.h"
#include "snow/SnowStack.h"
#include "snow/SnowmanFragment.h"

namespace quill {

// The complete snow world of one surface: options, screens and ledges, the powder on every
// ledge, the flakes, Snow Play's snowballs and snowmen, the powder in motion, the clock and one
// random generator. Deterministic: a seed and a sequence of calls fix everything it does.
// Owned by one owner and used on the main thread only.
class SnowScene {
public:
    static constexpr int flakeLimit = 1200;
    static constexpr int stackLimit = 30;
    static constexpr int spillLimit = 24;

    // Tuning, one struct per concern.
    struct Flakes {
        static constexpr int ambientCap = 1080;
        static constexpr double settlingShare = 0.32;
        static constexpr double entryInset = 5;
        // An ambient flake ends this far outside its display.
        static constexpr double ambientMargin = 12;
        static constexpr double sprayGravity = 140;
    };
    struct LedgeUpdates {
        static constexpr double defaultSampleInterval = 0.11;
        static constexpr double sampleIntervalFloor = 1.0 / 120;
        static constexpr double openCellMargin = 5;
    };
    // Powder thrown off a window that moves fast.
    struct Shedding {
        static constexpr double staleMove = 0.17;
        static constexpr double speed = 145;
        static constexpr double window = 0.3;
    };
    struct Step {
        static constexpr double longestFrame = 0.125;
        static constexpr double subStepsPerSecond = 24;
        static constexpr double settlingPeriod = 0.2;
    };
    // Snow Play: rolling, the pointer, releases and pickups, snowballs and shards in flight.
    struct Play {
        // Rolling.
        static constexpr double startRadius = 4.5;
        static constexpr double largestRadius = 18;
        static constexpr double rollStartMargin = 5;
        static constexpr double rollStartDepth = 0.7;
        static constexpr double rollingBand = 25;
        static constexpr double longestTravel = 120;
        static constexpr double gatherStep = 5;
        static constexpr double growthPerSnow = 1.18;
        static constexpr double rollSprayGathered = 0.15;
        static constexpr double rollSprayInterval = 0.055;
        static constexpr double rollSprayMargin = 4;
        static constexpr double rollSprayDrift = 15;
        // A ball taken off a stack has already rolled past the minimum roll.
        static constexpr double pickedDistance = 8;
        // Pointer velocity.
        static constexpr double shortestSample = 1.0 / 240;
        static constexpr double longestSample = 0.12;
        static constexpr double fastestPointer = 1100;
        // Release.
        static constexpr double minimumRoll = 6;
        static constexpr double minimumRadius = 5.2;
        static constexpr double stackingRatio = 0.86;
        static constexpr double stackingReachX = 9;
        static constexpr double stackingReachY = 34;
        static constexpr double throwSpeed = 180;
        static constexpr double thrownLifetime = 1.35;
        static constexpr int fallingBallLimit = 16;
        static constexpr double setDownReach = 30;
        static constexpr double setDownMargin = 3;
        static constexpr double snowmanReach = 40;
        // Pickup areas.
        static constexpr double pickupMargin = 3;
        static constexpr double snowmanPickupWidth = 6;
        static constexpr double snowmanPickupHeadroom = 18;
        static constexpr double ballPickupReach = 4;
        // The sample snowman of the studio.
        static constexpr double previewPlace = 0.7;
        // In flight.
        static constexpr double ballGravity = 420;
        static constexpr double fragmentGravity = 300;
        static constexpr double fragmentPuffAge = 0.55;
    };
    // Standing, melting and breaking snowmen.
    struct Snowmen {
        static constexpr double visibleMargin = 4;
        // A melted snowman keeps 46 % of its width and 6 % of its height.
        static constexpr double meltNarrowing = 0.54;
        static constexpr double meltLowering = 0.94;
        static constexpr double tallWidth = 0.92;
        static constexpr double tallHeight = 1.1;
        static constexpr double ballSpacing = 1.86;
        static constexpr double ballLean = 0.25;
        static constexpr double meltedSnow = 1.15;
        static constexpr double meltedOverfill = 0.8;
        static constexpr double smallestStep = 0.000001;
        static constexpr double contactInset = 0.999;
        static constexpr int fragmentLimit = 72;
        static constexpr int fragmentsPerBall = 4;
    };
    struct Spills {
        // Of a landing clump's snow a third at most reaches the bed: half of that on the cell hit, a
        // quarter on each neighbour.
        static constexpr double landingShare = 1.0 / 3;
        static constexpr double centreWeight = 0.5;
        static constexpr double neighbourWeight = 0.25;
    };
    // The Settings window's powder demonstrations.
    struct Demos {
        static constexpr double seedShare = 0.79;
        static constexpr double seedWave = 0.2;
        static constexpr double seedWaveRate = 0.53;
        static constexpr double seedNoise = 0.7;
        static constexpr double replayDepth = 9.5;
        static constexpr double replaySlideDelay = 0.6;
        static constexpr double replayCalmBefore = 1.5;
    };
    struct Gusts {
        static constexpr double wind = 0.35;
        static constexpr double strongWind = 0.7;
        static constexpr double searchPeriod = 0.25;
        static constexpr double searchAfterStart = 0.8;
        static constexpr double calm = 0.5;
        static constexpr double puffDepth = 1.4;
        static constexpr double minStretch = 30;
    };
    struct Slides {
        static constexpr double searchPeriod = 0.25;
        static constexpr double calm = 1.5;
        static constexpr double sprayInterval = 0.12;
    };
    struct Vehicles {
        // At most this far apart are the obstacle points sampled along a window decoration: the
        // clearance a vehicle keeps from a snowman or a decoration.
        static constexpr double obstacleSpacing = 64;
    };

    // A scene seeded from the system's random source.
    SnowScene();
    // `decorationDefaults` is the store the decorations load from and save to (the desktop world's;
    // none for a demonstration world). It must outlive the scene.
    explicit SnowScene(std::uint64_t seed, UserDefaults* decorationDefaults = nullptr);
    // Eight bytes from the system's random source.
    static std::uint64_t systemSeed();

    SnowScene(const SnowScene&) = delete;
    SnowScene& operator=(const SnowScene&) = delete;

    // --- Options and motion --------------------------------------------------------------------

    const SnowOptions& options() const { return options_; }
    // Stores the value, then reacts to what changed (beds, ambient flakes, gust schedules).
    void setOptions(const SnowOptions& options);

    bool allowsDecorativeMotion() const { return allowsDecorativeMotion_; }
    // Turning it off clears the transient powder at once.
    void setAllowsDecorativeMotion(bool allows);

    // Horizontal wind in points per second at the current time; always toward increasing x.
    double windVelocity() const;

    // --- Inputs written by the owner ------------------------------------------------------------

    bool christmasWindowDrag() const { return christmasWindowDrag_; }
    void setChristmasWindowDrag(bool dragging) { christmasWindowDrag_ = dragging; }
    const std::optional<Rect>& christmasDisplay() const { return christmasDisplay_; }
    void setChristmasDisplay(std::optional<Rect> display) { christmasDisplay_ = display; }
    const std::map<LedgeID, Point>& windowDragOffsets() const { return windowDragOffsets_; }
    // Non-finite offsets are dropped: a broken measurement must not throw the drawing off screen.
    void setWindowDragOffsets(std::map<LedgeID, Point> offsets);

    // --- Presented geometry -----------------------------------------------------------------------

    // The point moved by the live drag offset of its ledge, or unchanged.
    Point presentedPoint(Point point, LedgeID ledge) const;
    // The ledge's frame and visible spans moved by its live drag offset; occluders, cap areas and
    // flags stay.
    Ledge presentedLedge(const Ledge& ledge) const;
    // Every ledge's window frame by ledge id, moved by its live drag offset when `presented`. With
    // repeated ids the first ledge's frame stands.
    WindowFrames windowFrames(bool presented = false) const;

    // --- Displays, ambient flakes and ledges ------------------------------------------------------

    // Replaces the screens (full frames, world space, screen order). Only finite rectangles with
    // positive width and height are kept. Clears everything living in screen space and refills
    // every display with scattered flakes.
    void setDisplays(const std::vector<Rect>& displays);

    // Replaces the ledges with a new window sample (front to back). Beds follow their window by
    // id and are resized to its width; beds and stacks of vanished windows go, except stacks on
    // the retained ids. A window moving fast is measured for shedding. Ledges whose frame is not
    // finite are dropped.
    void setLedges(const std::vector<Ledge>& ledges, double sampleInterval = LedgeUpdates::defaultSampleInterval,
                   const std::set<LedgeID>& retainingStacksOn = {}, bool allowsDragShedding = true);

    // --- Time -------------------------------------------------------------------------------------

    // Advances the world by one frame of dt seconds (capped at 0.125 s, cut into sub-steps of at
    // most 1/24 s). Nothing happens for a non-positive or NaN dt, or without displays.
    void advance(double dt, bool allowsPowderSlides = true);
    // The sub-steps a frame of dt seconds runs: max(1, ceil(24 dt)) after the cap, so at most 3.
    static int subStepCount(double dt);

    // Removes the fragments, spills, gust, slide and spray flakes at once.
    void clearTransientPowder();
    void cancelPowderSlide() { powderSlide_ = std::nullopt; }

    // --- Powder demonstrations ------------------------------------------------------------------

    // Fills the bed with an uneven layer about 0.79 x amount deep, capped at each cell's capacity.
    void seedPowder(LedgeID ledge, double amount);
    // Seeds the bed and makes it due for a slide 0.6 s from now.
    void replayPowderSlide(LedgeID ledge);
    // Seeds the bed and starts a gust on it at once (only with decorative motion and accumulation).
    void replayGust(LedgeID ledge);

    // --- Snow Play ----------------------------------------------------------------------------------

    // The ground point of the stack on its bed, sunk a quarter of the local depth into the powder.
    std::optional<Point> stackBase(const SnowStack& stack) const;
    // The last stack whose pickup area holds the point.
    std::optional<SnowStack> pickupStack(Point point) const;
    // Starts rolling a new ball on the ledge's powder, when the snow there allows it.
    void beginRoll(LedgeID ledge, Point point);
    // Takes the stack's top ball into the hand, or a snowman whole.
    void beginPickup(int stackID, Point point);
    // Moves the held snowball, samples the pointer's velocity and rolls the ball along its bed.
    void moveDrag(Point point);
    // Releases the held snowball: stacked, thrown, set down, dropped or smashed on a snowman.
    void finishDrag(Point point);
    // Gives up the held snowball; a carried snowman goes back where it stood.
    void cancelDrag();
    // Forgets a closed window's stacks (and a snowman carried off it).
    void forgetStacks(LedgeID ledge);
    void styleSnowman(int stackID, const SnowmanStyle& style);
    // One sample snowman on the first ledge of a scene without stacks.
    void addPreviewSnowman(const SnowmanStyle& style = SnowmanStyle::classic);

    // --- Snowmen ------------------------------------------------------------------------------------

    // One ball of a snowman as an axis-aligned ellipse; size holds the two half-axes.
    struct SnowmanSegment {
        Point center;
        Size size;
        bool operator==(const SnowmanSegment&) const = default;
    };
    struct SnowmanHit {
        int index;  // into stacks()
        Point point;
        bool operator==(const SnowmanHit&) const = default;
    };
    // The balls of a snowman standing at base, bottom first, slumped by its melt.
    static std::vector<SnowmanSegment> snowmanSegments(const SnowStack& stack, Point base);
    // The first visible snowman a ball of the radius meets moving from one point to another.
    std::optional<SnowmanHit> snowmanHit(Point from, Point to, double radius) const;

    // --- Christmas -----------------------------------------------------------------------------------

    // Santa's flights, the deliveries and the rewards; changed only through the operations here.
    const ChristmasScene& christmas() const { return christmas_; }
    // The desktop world keeps its rewards in `store` from now on; `store` must outlive the scene.
    void enableDesktopRewards(UserDefaults& store);

    // The one entry for Christmas commands from outside. A delivery books decoration slots for
    // what the display still lacks, opening a present removes its gift decoration and a reward is
    // placed as a decoration, before the Christmas state runs the command. Tells whether the
    // command acted; with Christmas mode off nothing does. `target` is the vehicle's window.
    bool playChristmas(const ChristmasAction& action, std::optional<LedgeID> target, std::optional<Rect> display);

    // The x positions on the ledge a vehicle keeps clear of: its snowmen, then points along every
    // decoration on that window. Empty without a ledge.
    std::vector<double> christmasObstacles(std::optional<LedgeID> ledge) const;

    // Where a delivered present comes to rest on the display: near the right end of the first
    // screen bottom that overlaps it, else a fixed spot near its bottom right corner.
    Point deliveryLanding(const Rect& display) const;

    // The visiting characters. Replaced by a fresh instance when Christmas mode goes off, so hold
    // on to the scene, never to them.
    HolidayCompanions& companions() { return *companions_; }
    const HolidayCompanions& companions() const { return *companions_; }

    // False for a display's old delivered light string from the moment Santa throws the new one
    // until it is placed.
    bool showsDecorationDuringDelivery(const DecorationItem& item) const;

    // After a start: every delivered gift decoration on a current display gets its unopened present
    // back. Only with Christmas mode on.
    void restoreDeliveredPresents();

    // --- State --------------------------------------------------------------------------------------

    const std::vector<Flake>& flakes() const { return flakes_; }
    const std::map<LedgeID, Powder>& powder() const { return powder_; }
    // The Christmas vehicles and the demonstrations change beds in place.
    std::map<LedgeID, Powder>& editPowder() { return powder_; }
    const std::vector<SnowStack>& stacks() const { return stacks_; }
    const std::set<LedgeID>& stackWindows() const { return stackWindows_; }
    const std::optional<SnowDrag>& drag() const { return drag_; }
    const std::vector<FallingBall>& fallingBalls() const { return fallingBalls_; }
    const std::vector<SnowmanFragment>& snowmanFragments() const { return snowmanFragments_; }
    // The world's decorations, created with it and never replaced.
    DecorationScene& decorations() { return decorations_; }
    const DecorationScene& decorations() const { return decorations_; }
    const std::vector<Rect>& pendingDeliveryLights() const { return pendingDeliveryLights_; }
    const std::vector<Rect>& pendingDeliveryGifts() const { return pendingDeliveryGifts_; }
    const std::vector<Rect>& reservedLightDisplays() const { return reservedLightDisplays_; }
    const std::vector<Rect>& reservedGiftDisplays() const { return reservedGiftDisplays_; }
    const std::optional<PowderSlide>& powderSlide() const { return powderSlide_; }
    const std::vector<PowderSpill>& powderSpills() const { return powderSpills_; }
    const std::optional<PowderGust>& powderGust() const { return powderGust_; }
    double time() const { return time_; }
    const std::vector<Ledge>& ledges() const { return ledges_; }
    const std::vector<Rect>& displays() const { return displays_; }
    const std::vector<int>& ambientTargets() const { return ambientTargets_; }
    const SnowRandom& random() const { return random_; }
    int nextID() const { return nextID_; }
    double meltElapsed() const { return meltElapsed_; }
    double nextSlideSearch() const { return nextSlideSearch_; }
    double nextGustSearch() const { return nextGustSearch_; }
    double lastRollSpray() const { return lastRollSpray_; }

private:
    // Lets the tests set up states the public operations reach only slowly (an hour-old
    // snowman) or not yet at all (a vehicle's plain clump), and run single stages.
    friend struct SnowSceneProbe;

    // The columns in which the spray puffs of the world differ.
    struct SprayPuff {
        int atMost;
        double sizeLow, sizeHigh;
        double speedLow, speedHigh;
        double drift;  // added to every flake's horizontal speed
    };

    void resetAmbientTargets();
    void spawn(int display, bool scattered);
    // The cell lies at least 5 pt inside a visible span, under no occluder, on some display.
    bool isOpenCell(const Powder& bed, int index) const;
    bool isRollingOn(LedgeID ledge) const { return drag_ && drag_->isRollingOn(ledge); }
    void removeSprayFlakes();

    void advanceStep(double h, bool allowsPowderSlides);
    void settlePowder(double h);
    void advanceFallingBalls(double h);
    void advanceFragments(double h);
    void shedBetweenSamples();
    void flushDragPowder(Powder& bed);
    void advanceSpills(double h);
    void advanceSnowmen(double dt);
    void breakSnowman(int index, Point impact, Point velocity);
    // The ground point of a snowman that can be seen: on a bed, within a visible span by 4 pt, on
    // a display and, when asked, under no window in front.
    std::optional<Point> visibleSnowmanBase(const SnowStack& stack, bool unoccluded) const;
    // A stack put back on its own ledge, while that window may still hold stacks.
    void putBack(const SnowStack& stack);
    void advanceFlakes(double h);
    void sprayPuff(Point centre, const SprayPuff& puff);

    // Christmas mode off: every booking ends, its slots go back and the Christmas state settles.
    void stopChristmas();
    // Books a delivery on a display of the world: false (nothing booked) while one is pending
    // there, while Santa flies with motion allowed, or when the slots cannot be reserved.
    bool bookDelivery(const Rect& display);
    // Turns the deliveries' progress into decorations: the light string, then the gift.
    void syncDeliveries();
    // The position of the first equal rectangle in displays.
    std::optional<int> displayIndexOf(const Rect& display) const;
    bool isDelivered(const DecorationItem& item, DecorationKind kind, int display) const;
    void removeDelivered(DecorationKind kind, int display);

    void gustStage(double h);
    void searchGust();
    void runGust(double h);
    std::optional<PowderGust> makeGust(const Powder& bed);
    double scheduleGust();
    void slideStage(double h, bool allowsPowderSlides);
    void startPowderSlide();
    void runSlide(double h);

    // Fields in the order of the model.
    ChristmasScene christmas_;
    bool christmasWindowDrag_ = false;
    std::optional<Rect> christmasDisplay_;
    std::vector<Flake> flakes_;
    std::map<LedgeID, Powder> powder_;  // ordered by id: the fixed visiting order of the beds
    std::vector<SnowStack> stacks_;
    std::set<LedgeID> stackWindows_;
    std::optional<SnowDrag> drag_;
    std::vector<FallingBall> fallingBalls_;
    std::vector<SnowmanFragment> snowmanFragments_;
    DecorationScene decorations_;
    std::vector<Rect> pendingDeliveryLights_;
    std::vector<Rect> pendingDeliveryGifts_;
    std::vector<Rect> reservedLightDisplays_;
    std::vector<Rect> reservedGiftDisplays_;
    std::unique_ptr<HolidayCompanions> companions_ = std::make_unique<HolidayCompanions>();
    std::optional<PowderSlide> powderSlide_;
    std::vector<PowderSpill> powderSpills_;
    std::optional<PowderGust> powderGust_;
    double time_ = 0;
    std::vector<Ledge> ledges_;
    std::map<LedgeID, Point> windowDragOffsets_;
    std::vector<Rect> displays_;
    std::vector<int> ambientTargets_;
    SnowRandom random_;
    int nextID_ = 1;
    double meltElapsed_ = 0;
    double nextSlideSearch_ = 0;
    double nextGustSearch_ = 0;
    double lastRollSpray_ = -std::numeric_limits<double>::infinity();
    bool allowsDecorativeMotion_ = true;
    SnowOptions options_ = SnowOptions::presets[1];
};

}  // namespace quill
