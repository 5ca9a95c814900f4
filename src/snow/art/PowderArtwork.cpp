/*
 * Builds airy powder by stamping a few puff images many times, a blue-grey shade under a white
 * copy, with every particle recomputed from the spill's present age. `draw` hands other spills to
 * SnowArtwork, puts a fresh landing burst down first, then lays large faint clumps and small
 * grains over it. The hash gives each particle its own fixed random numbers, while age, width and
 * drag energy move, swell and fade it. `bounds` covers the same motion with worst-case figures, so
 * a wider range in `draw` needs a wider one there.
 */
#include "snow/art/PowderArtwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/gfx/GraphicsContext.h"
#include "snow/PowderSpill.h"
#include "snow/art/SnowArtwork.h"

namespace quill::PowderArtwork {

namespace {

// The 32s in `sprite` are half of this and must change with it.
constexpr int spriteSize = 64;

// A soft round puff with a little texture; `broad` gives the smoother texture of shed snow.
QImage sprite(double red, double green, double blue, bool broad) {
    QImage image(spriteSize, spriteSize, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) return image;
    image.fill(0);
    const auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0, 255.0)); };
    for (int r = 0; r < spriteSize; ++r) {
        std::uint8_t* row = image.scanLine(r);
        for (int c = 0; c < spriteSize; ++c) {
            const double gx = (c + 0.5 - 32) / 32;
            const double gy = (r + 0.5 - 32) / 32;
            // Cubing brings the puff smoothly to nothing at its rim: halfway out it is 0.75³,
            // about 0.42. Corners lie outside the unit circle and are held at 0.
            const double falloff = std::pow(std::max(1 - gx * gx - gy * gy, 0.0), 3);
            // Stays within 0.68 to 1 when broad and 0.46 to 0.98 otherwise, so the texture only
            // ever dims the falloff.
            const double texture =
                broad ? 0.84 + 0.1 * std::sin(2.4 * gx + 1.7 * gy + 0.9) + 0.06 * std::cos(1.6 * gx - 2.8 * gy)
                      : 0.72 + 0.14 * std::sin(10 * gx + 13 * gy) + 0.12 * std::cos(17 * gx - 7 * gy);
            const double o = std::clamp(falloff * texture, 0.0, 1.0);
            std::uint8_t* px = row + 4 * c;
            px[0] = byte(red * o * 255);
            px[1] = byte(green * o * 255);
            px[2] = byte(blue * o * 255);
            px[3] = byte(o * 255);
        }
    }
    return image;
}

// Floor keeps negative sines in range too: -0.25 gives 0.75.
double fract(double x) { return x - std::floor(x); }

// The hash offsets 78.233 k, written out so that every k is exactly the stated decimal.
constexpr std::array<double, 14> hashOffsets{0,       78.233,  156.466, 234.699, 312.932, 391.165, 469.398,
                                             547.631, 625.864, 704.097, 782.33,  860.563, 938.796, 1017.029};

// `k` picks an independent random channel and `i` the particle. `k` is not checked and must stay
// below 14; clumps use 1 to 7 and grains 8 to 13, so the two don't move alike.
struct Hash {
    double seed;
    double operator()(int k, int i) const {
        return fract(std::sin(12.9898 * i + seed + hashOffsets[static_cast<std::size_t>(k)]) * 43758.5453);
    }
};

struct Stamp {
    const QImage& white;
    const QImage& shade;
    double shadeAlpha;  // of the white's alpha
    double drop;        // of the shade below the white

    void operator()(double cx, double cy, double rx, double ry, double alpha, GraphicsContext& context) const {
        context.setAlpha(shadeAlpha * alpha);
        // The shade shares the white's left edge but is a tenth larger, so it shows at the right
        // and below: with rx 10 it ends at cx + 12, the white at cx + 10.
        context.drawImage(shade, {cx - rx, cy - ry + drop, 2.2 * rx, 2.2 * ry});
        context.setAlpha(alpha);
        context.drawImage(white, {cx - rx, cy - ry, 2 * rx, 2 * ry});
    }
};

}  // namespace

const QImage& white() {
    static const QImage image = sprite(1, 1, 1, false);
    return image;
}

const QImage& shade() {
    static const QImage image = sprite(0.38, 0.57, 0.76, false);
    return image;
}

const QImage& dragWhite() {
    static const QImage image = sprite(1, 1, 1, true);
    return image;
}

const QImage& dragShade() {
    static const QImage image = sprite(0.38, 0.57, 0.76, true);
    return image;
}

void draw(const PowderSpill& spill, GraphicsContext& context) {
    if (!(spill.dragged || spill.softPowder) || spill.impact) {
        SnowArtwork::drawSpill(spill, context);
        return;
    }
    if (spill.landingPoint && spill.landingAge < PowderSpill::splashDuration) {
        // The burst where it touched down shows under the clumps for a moment.
        PowderSpill burst = spill;
        // SnowArtwork gets a copy posed as an impact, aged from the landing rather than from the
        // start of the fall.
        burst.impact = spill.landingPoint;
        burst.age = spill.landingAge;
        SnowArtwork::drawSpill(burst, context);
    }
    const bool dragged = spill.dragged;
    const QImage& whiteSprite = dragged ? dragWhite() : white();
    const QImage& shadeSprite = dragged ? dragShade() : shade();
    if (whiteSprite.isNull() || shadeSprite.isNull()) return;

    GraphicsContext::StateGuard guard(context);
    const double t = spill.age / spill.lifetime();
    // Written so that a NaN from a zero lifetime also counts as finished: `m` is 1 and `fade` 0,
    // which makes every stamp transparent.
    const double m = t < 1 ? t : 1;
    const double fade = t < 1 ? 1 - t : 0;
    const double energy = dragged ? spill.dragEnergy() : 0;
    const Point p = spill.position();
    const double age = spill.age;
    const double width = spill.width;
    const Hash hash{0.19 * spill.origin.x + 0.11 * spill.origin.y};
    const Stamp stamp{whiteSprite, shadeSprite, dragged ? 0.85 : 0.5, dragged ? 1.2 : 0.6};

    const int clumps = dragged ? static_cast<int>(clampToInteger(std::floor(width / 9), 8, 16))
                               : static_cast<int>(clampToInteger(std::floor(width / 6), 3, 6));
    const double sx = dragged ? 1.3 + 0.75 * energy : 1;
    const double sy = dragged ? 1.35 + 0.85 * energy : 1;
    for (int i = 0; i < clumps; ++i) {
        // Each clump gets its own slot across the width, which avoids bunching: at width 24 a soft
        // spill has 4 clumps, and clump 1 with hash 0.5 starts at (1.5 / 4 - 0.5) × 24 = -3.
        const double cx = p.x + ((hash(1, i) + i) / clumps - 0.5) * width * (1 + (0.45 + 0.85 * energy) * m) +
                          (hash(2, i) - 0.5) * age * (24 + 70 * energy);
        const double cy = p.y - (18 + 25 * hash(3, i)) * age - 30 * age * age + (hash(4, i) - 0.5) * (5 + 30 * m);
        const double rx = (5 + 5 * hash(5, i)) * (0.8 + 0.45 * m) * sx;
        // Height grows from 0.8 to 2.6 while width only reaches 1.25, so flat clumps billow
        // upward.
        const double ry = (3 + 3 * hash(6, i)) * (0.8 + 1.8 * m) * sy;
        // Shed snow holds its strength until the last 45% of its life; soft powder thins from the
        // start.
        const double alpha = dragged ? (0.66 + 0.25 * hash(7, i)) * std::min(fade / 0.45, 1.0)
                                     : (0.28 + 0.25 * hash(7, i)) * std::pow(fade, 1.35);
        stamp(cx, cy, rx, ry, alpha, context);
    }

    const int grains = dragged ? static_cast<int>(clampToInteger(std::floor(width / 2.5), 24, 48))
                               : static_cast<int>(clampToInteger(std::floor(width), 8, 20));
    for (int j = 0; j < grains; ++j) {
        const double cx = p.x + ((hash(8, j) + j) / grains - 0.5) * width * (1 + (0.4 + 0.8 * energy) * m) +
                          (hash(9, j) - 0.5) * age * (40 + 80 * energy);
        // Grains scatter both above and below the spill, unlike the clumps, which lift away from
        // it.
        const double cy = p.y + (hash(10, j) - 0.5) * ((120 * age + 35 * energy + 50) * age + 5);
        const double rx = (0.65 + 1.15 * hash(11, j)) * (0.65 + 0.35 * fade);
        const double ry = (0.65 + 0.8 * hash(12, j)) * rx;
        const double alpha = (0.65 + 0.3 * hash(13, j)) * std::min(2.4 * fade, 1.0);
        stamp(cx, cy, rx, ry, alpha, context);
    }
}

Rect bounds(const PowderSpill& spill) {
    const Point p = spill.position();
    const double age = std::max(spill.age, 0.0);
    const double spread = (120 * age + 85) * age + 5;
    // 1.15 is half the width times the clumps' greatest stretch, 1 + 0.45 + 0.85 at full energy;
    // 60 is half the grains' fastest sideways drift, 40 + 80.
    const double half = 1.15 * std::abs(spill.width) + 60 * age + 45;
    const double up = 43 * age + 30 * age * age + spread / 2 + 62;
    // 62 holds the largest clump's lower side: 17.5 of jitter, plus a shade reaching 1.2 × 34.3 +
    // 1.2, comes to about 60.
    const double down = spread / 2 + 62;
    Rect r{p.x - half, p.y - up, 2 * half, up + down};
    if (spill.landingPoint && spill.landingAge < PowderSpill::splashDuration) {
        PowderSpill burst = spill;
        burst.impact = spill.landingPoint;
        burst.age = spill.landingAge;
        r = r.united(SnowArtwork::spillBounds(burst));
    }
    return r;
}

}  // namespace quill::PowderArtwork
