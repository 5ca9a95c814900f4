/*
 * Runs three scripted scenes from one fixed seed and compares a 64-bit hash of each final state
 * with a stored value. The scripts set displays, options and windows, then advance by fixed steps,
 * so nothing depends on the clock. hashOf feeds the resulting state to WorldHash in a fixed order,
 * which is part of the stored values: reordering or adding a field changes them.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <sstream>

#include "snow/SnowSceneFixtures.h"

namespace quill {
namespace {

using namespace test;

// FNV-1a over the exact bits of everything that evolves: any change to the order of the draws,
// the stage order or the arithmetic moves the hash.
class WorldHash {
public:
    void add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            // Bytes are taken by shifting, lowest first, so the byte order of the machine does not
            // matter.
            hash_ ^= (v >> (8 * i)) & 0xFF;
            hash_ *= 0x100000001B3ULL;
        }
    }
    // Hashing bits rather than values lets even 0.0 and -0.0 differ.
    void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
    void add(Point p) {
        add(p.x);
        add(p.y);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325ULL;
};

std::uint64_t hashOf(const SnowScene& s) {
    WorldHash h;
    h.add(s.random().state);
    h.add(s.time());
    // The cast picks the overload: other integer types convert equally well to the integer and the
    // double version, which would be ambiguous.
    h.add(static_cast<std::uint64_t>(s.nextID()));
    for (const Flake& f : s.flakes()) {
        h.add(f.p);
        for (double v : {f.size, f.depth, f.speed, f.angle, f.phase, f.vx, f.lifetime}) h.add(v);
        // The lowest bit holds the flag and the display sits above it: display 1 with settles set
        // gives 3.
        h.add(static_cast<std::uint64_t>(f.display) << 1 | (f.settles ? 1 : 0));
    }
    for (const auto& [id, bed] : s.powder()) {
        h.add(static_cast<std::uint64_t>(id));
        for (double level : bed.levels) h.add(level);
        // A bed with no gust scheduled contributes -1, which keeps it distinct from one due at
        // time 0.
        for (double v : {bed.lastMovedAt, bed.nextSlideAt, bed.nextSpillAt, bed.nextGustAt.value_or(-1)}) h.add(v);
    }
    for (const SnowStack& stack : s.stacks()) {
        // The stack id fills the upper half: id 2 on ledge 7 gives 0x200000007.
        h.add(static_cast<std::uint64_t>(stack.id) << 32 | stack.ledge);
        h.add(stack.x);
        h.add(stack.settledAt);
        for (double r : stack.sizes) h.add(r);
    }
    for (const FallingBall& b : s.fallingBalls()) {
        h.add(b.position);
        for (double v : {b.radius, b.speed, b.age, b.velocityX}) h.add(v);
    }
    for (const SnowmanFragment& f : s.snowmanFragments()) {
        h.add(f.position);
        h.add(f.velocity);
        for (double v : {f.radius, f.angle, f.age}) h.add(v);
    }
    // Spills enter by their number alone, not by position or mass.
    h.add(static_cast<std::uint64_t>(s.powderSpills().size()));
    return h.value();
}

struct Golden {
    const char* name;
    std::uint64_t expected;
    void (*run)(SnowScene&);
};

void steadySnowfall(SnowScene& s) {
    s.setDisplays({fullHD, Rect(1920, 0, 1280, 1024)});
    s.setOptions(makeOptions(0.8, 0.3));
    s.setLedges({openWindow(7, Rect(200, 400, 900, 500))});
    runFor(s, 20);
}

void movingWindows(SnowScene& s) {
    s.setDisplays({fullHD});
    s.setOptions(makeOptions(1, 0.5));
    // Each step is six frames, 0.1 s, matching the interval given to setLedges; 120 steps make 12
    // s.
    for (int step = 0; step < 120; ++step) {
        // A window slides right and back while another closes halfway through.
        const double x = 300 + 200 * std::sin(step / 15.0);
        std::vector<Ledge> ledges{openWindow(11, Rect(x, 300, 700, 400))};
        if (step < 60) ledges.push_back(openWindow(12, Rect(1200, 600, 500, 300)));
        s.setLedges(ledges, 0.1);
        for (int sub = 0; sub < 6; ++sub) s.advance(1.0 / 60);
    }
}

void gustsAndSlides(SnowScene& s) {
    s.setDisplays({fullHD});
    s.setOptions(makeOptions(0.4, 1));
    s.setLedges({openWindow(5, Rect(100, 500, 1500, 300))});
    // Id 5 is the window set just above, whose bed must exist before it is filled.
    s.seedPowder(5, 40);
    // Uneven frame times, as a loaded machine delivers them.
    for (int i = 0; i < 900; ++i) s.advance(i % 7 == 0 ? 1.0 / 30 : 1.0 / 60);
}

TEST(SnowSceneGolden, AFixedSeedAndScriptGiveTheSameWorldEverywhere) {
    const Golden cases[] = {
        {"steady snowfall on two screens", 0x7F69C631FEDD9887ULL, steadySnowfall},
        {"windows that move and close", 0x5B1CAB6AF939ED1AULL, movingWindows},
        {"gusts and slides on deep powder", 0x51FDF5BDBEE8E22BULL, gustsAndSlides},
    };
    for (const Golden& c : cases) {
        // A fresh scene for each case keeps one script from affecting the next.
        SnowScene scene(0x5EED'2026ULL);
        c.run(scene);
        const std::uint64_t actual = hashOf(scene);
        std::ostringstream shown;
        // Padding to 16 digits keeps leading zeros, so the output can be pasted as a literal.
        shown << "0x" << std::hex << std::uppercase << std::setw(16) << std::setfill('0') << actual << "ULL";
        EXPECT_EQ(actual, c.expected) << c.name << ": the world now hashes to " << shown.str() << " ("
                                      << scene.flakes().size() << " flakes, " << scene.powder().size()
                                      << " beds, t = " << scene.time() << ")";
    }
}

}  // namespace
}  // namespace quill
