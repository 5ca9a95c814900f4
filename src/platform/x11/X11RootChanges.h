#pragma once

#include <cstdint>

namespace quill {

// Kinds of change that the watch of the root window reports.
enum class RootChange : std::uint8_t {
    windows = 1,          // the window list may differ
    stacking = 2,         // the root's children were mapped, restacked, reparented, made or gone
    settings = 4,         // the desktop's settings (XSETTINGS) or their manager changed
    settingsManager = 8,  // the settings manager may be another window now: the watch looks it up
};

struct RootChanges {
    std::uint8_t bits = 0;

    static RootChanges all() { return {0x0F}; }
    static RootChanges of(RootChange kind) { return {std::uint8_t(kind)}; }
    bool has(RootChange kind) const { return bits & std::uint8_t(kind); }
    bool any() const { return bits != 0; }
    RootChanges& operator|=(RootChange kind) {
        bits |= std::uint8_t(kind);
        return *this;
    }
    RootChanges& operator|=(RootChanges other) {
        bits |= other.bits;
        return *this;
    }
    RootChanges without(RootChange kind) const { return {std::uint8_t(bits & ~std::uint8_t(kind))}; }
    bool operator==(const RootChanges&) const = default;
};

inline RootChanges operator|(RootChange a, RootChange b) {
    RootChanges changes;
    changes |= a;
    changes |= b;
    return changes;
}

// What the one watch of the root window heard, for those on the main thread that act on it: the
// stacking keeper of the decoration windows and Reduce Motion. Each kind has a generation that
// grows with every report of it, so a consumer compares it with the one it acted on. While no
// watch runs nothing reports, and every kind counts as changed once a second. Main thread only.
class RootChangeLog {
public:
    static constexpr double unwatchedInterval = 1.0;

    static RootChangeLog& shared();

    // From the watch.
    void heard(RootChanges changes);
    void setWatching(bool watching);
    bool watching() const { return watching_; }

    // RootChange::stacking or RootChange::settings.
    std::uint64_t generation(RootChange kind);

private:
    bool watching_ = false;
    std::uint64_t stacking_ = 1;
    std::uint64_t settings_ = 1;
    double tickedAt_ = -1e9;
};

}  // namespace quill
