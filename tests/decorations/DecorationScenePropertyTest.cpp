/*
 * Drives one scene through 20,000 random operations and checks after each that its rules still
 * hold. RandomOps draws displays, windows, points and partly absurd numbers; the loop sometimes
 * swaps the surroundings, then runs one of fifteen operations, and expectInvariants compares the
 * scene with what the store holds. Displays and windows may change without the scene being told,
 * so items can refer to a window or display that is gone. Counters at the end show whether the run
 * got into the states that matter.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "DecorationTestSupport.h"

using namespace quill;
using namespace quill::testing;

namespace {

class RandomOps {
public:
    // A fixed seed is sure to repeat a run just with the same standard library, because the C++
    // standard doesn't lay down the results of the distributions. The counts checked at the end
    // may differ elsewhere.
    explicit RandomOps(std::uint64_t seed) : rng_(seed) {}

    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    int integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(double p) { return uniform(0, 1) < p; }

    // Sometimes a value far outside every range.
    double wild(double lo, double hi) {
        // Infinity, NaN and the wide range each get one draw in ten; the other seven stay between
        // lo and hi.
        switch (integer(0, 9)) {
            case 0:
                return std::numeric_limits<double>::infinity();
            case 1:
                return std::numeric_limits<double>::quiet_NaN();
            case 2:
                return uniform(-1e4, 1e4);
            default:
                return uniform(lo, hi);
        }
    }

    std::vector<Rect> displays() {
        std::vector<Rect> list;
        double x = 0;
        for (int i = integer(1, 3); i > 0; --i) {
            const double w = uniform(200, 2600);
            list.push_back(Rect(x, uniform(-200, 200), w, uniform(200, 1600)));
            // The next display starts where this one ends, so they touch without overlapping
            // sideways.
            x += w;
        }
        if (chance(0.03)) list.push_back(Rect(x, 0, 0, 500));  // an empty one refuses placing
        return list;
    }

    WindowFrames windows() {
        WindowFrames frames;
        for (int i = integer(0, 4); i > 0; --i) {
            // A number drawn twice overwrites the earlier frame, so the map may hold fewer entries
            // than there were rounds. Widths from 30 include windows under the 60 that attaching
            // needs.
            frames[static_cast<std::uint32_t>(integer(1, 6))] =
                Rect(uniform(-100, 2000), uniform(0, 1200), uniform(30, 900), uniform(70, 700));
        }
        return frames;
    }

    Point point(const std::vector<Rect>& displays) {
        const Rect& d = displays[static_cast<std::size_t>(integer(0, static_cast<int>(displays.size()) - 1))];
        // Reaches 50 points past the edges, so some points land on a neighbour or on no display at
        // all.
        return {uniform(d.minX() - 50, d.maxX() + 50), uniform(d.minY() - 50, d.maxY() + 50)};
    }

    // v must not be empty: the upper bound would be -1, below the lower one, which the
    // distribution doesn't allow.
    template <class T>
    const T& pick(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(integer(0, static_cast<int>(v.size()) - 1))];
    }

private:
    std::mt19937_64 rng_;
};

// ASSERT leaves just this function, so the caller has to test for a fatal failure itself. step and
// op go into the messages to find the failing call.
void expectInvariants(const DecorationScene& scene, const RecordingDefaults& store, int step, int op) {
    const auto& items = scene.items();
    ASSERT_LE(static_cast<int>(items.size()) + scene.reservedSlots(), DecorationScene::limit) << step << "/" << op;
    ASSERT_GE(scene.reservedSlots(), 0);
    std::set<Uuid> ids;
    for (const auto& item : items) {
        ASSERT_TRUE(ids.insert(item.id).second) << "duplicate id at step " << step << " op " << op;
        ASSERT_TRUE(item.isValid()) << "invalid item at step " << step << " op " << op;
    }
    std::vector<DecorationItem> desktop;
    for (const auto& item : items) {
        if (!item.windowID) desktop.push_back(item);
    }
    // Every operation that changes a desktop item saves, so the store always holds them.
    if (store.contains(DecorationScene::layoutKey)) {
        const auto decoded = DecorationLayout::decode(store.layout());
        ASSERT_TRUE(decoded) << step << "/" << op;
        ASSERT_EQ(decoded->unreadable, 0u);
        // The comparison includes the order. Window items are left out because they aren't stored.
        ASSERT_EQ(decoded->items, desktop) << "stored layout differs at step " << step << " op " << op;
    } else {
        // With no layout written yet, a desktop item here would mean a change that wasn't saved.
        ASSERT_TRUE(desktop.empty()) << step << "/" << op;
    }
}

}  // namespace

TEST(DecorationSceneProperty, RandomOperationsKeepEveryInvariant) {
    RandomOps r(20261217);
    RecordingDefaults store;
    DecorationScene scene(&store);
    std::vector<Rect> displays = r.displays();
    WindowFrames windows = r.windows();
    const std::vector<std::vector<std::string>> identifierLists = {
        {"DP-1"}, {"DP-1", "HDMI-1"}, {"HDMI-1", "DP-1", "eDP-1"}, {"A", "A"}, {""}};

    int atLimit = 0;
    int undoable = 0;
    int windowItems = 0;
    for (int step = 0; step < 20'000; ++step) {
        if (r.chance(0.02)) displays = r.displays();
        if (r.chance(0.05)) windows = r.windows();
        if (r.chance(0.02)) scene.updateStage({r.pick(displays).insetBy(0, r.uniform(0, 40))}, {});
        // Collected anew in each step, since the last operation may have removed items. Nothing
        // between here and the operation changes the list.
        std::vector<Uuid> ids;
        for (const auto& item : scene.items()) ids.push_back(item.id);
        if (!ids.empty() && r.chance(0.5)) scene.setSelectedID(r.pick(ids));

        const int op = r.integer(0, 14);
        switch (op) {
            case 0: {
                // 16 can be drawn too, so allDecorationKinds needs at least 17 entries.
                const auto kind = allDecorationKinds[static_cast<std::size_t>(r.integer(0, 16))];
                std::optional<Point> at;
                if (r.chance(0.3)) at = r.point(displays);
                std::optional<std::uint32_t> window;
                std::optional<Rect> frame;
                if (!windows.empty() && r.chance(0.4)) {
                    auto it = std::next(windows.begin(), r.integer(0, static_cast<int>(windows.size()) - 1));
                    window = it->first;
                    frame = it->second;
                }
                // There are at most four displays, so -1 and 4 are outside the list and exercise
                // the clamping of the index.
                scene.place(kind, r.integer(-1, 4), at, displays, window, frame);
                break;
            }
            case 1:
                if (!ids.empty()) scene.duplicate(r.pick(ids));
                break;
            case 2:
                scene.moveSelected(r.point(displays), displays, r.chance(0.5) ? windows : WindowFrames{});
                break;
            case 3:
                scene.resizeSelected(r.wild(0, 3));
                break;
            case 4:
                scene.stretchSelected(r.wild(0, 1400), r.wild(-10, 120));
                break;
            case 5:
                if (!windows.empty()) {
                    const auto& [id, frame] =
                        *std::next(windows.begin(), r.integer(0, static_cast<int>(windows.size()) - 1));
                    scene.attachSelected(id, frame, r.point(displays));
                }
                break;
            case 6:
                scene.detachSelected(r.point(displays), displays);
                break;
            case 7:
                if (!ids.empty()) r.chance(0.5) ? scene.remove(r.pick(ids)) : scene.removeSelected();
                break;
            case 8:
                scene.arrange(displays, windows);
                break;
            case 9:
                scene.undoArrangement();
                break;
            case 10:
                scene.reserve(r.integer(-1, 3));
                break;
            case 11:
                scene.releaseReservation(r.integer(-1, 3));
                break;
            case 12: {
                std::set<std::uint32_t> keep;
                // Keeps about four in five of the present windows. Items on a window that has
                // since left the map are dropped as well.
                for (const auto& [id, frame] : windows) {
                    if (r.chance(0.8)) keep.insert(id);
                }
                scene.forgetWindows(keep);
                break;
            }
            case 13:
                scene.configureDisplays(r.pick(identifierLists));
                break;
            case 14:
                // An arbitrary edit, often one the scene must revert.
                scene.updateSelected([&](DecorationItem& i) {
                    i.x = r.wild(0, 1);
                    i.y = r.wild(0, 1);
                    // The valid range is 0 to 31, so -2 to 40 crosses both ends.
                    i.displayIndex = r.integer(-2, 40);
                    i.windowOffset = r.chance(0.5) ? std::optional(r.wild(-500, 500)) : std::nullopt;
                    i.id = Uuid::random();
                });
                break;
        }
        expectInvariants(scene, store, step, op);
        if (::testing::Test::HasFatalFailure()) return;
        atLimit += static_cast<int>(scene.items().size()) + scene.reservedSlots() == DecorationScene::limit;
        undoable += scene.canUndoArrangement();
        // Adds up over the steps, so one item that stays for 100 steps counts 100 times.
        for (const auto& item : scene.items()) windowItems += item.windowID.has_value();
    }
    // The run must have reached the limit, arranged things and carried window items, or it proved
    // little.
    EXPECT_GT(atLimit, 100);
    EXPECT_GT(undoable, 100);
    EXPECT_GT(windowItems, 1000);
}
