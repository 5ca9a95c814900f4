#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <utility>

#include "platform/core/KeptAside.h"
#include "platform/core/Observable.h"
#include "platform/core/UserDefaults.h"
#include "snow/SnowOptions.h"

namespace quill {

// The user's snow options for the whole run, kept in the user defaults. Every write stores the
// whole value again, also when it equals the current one; loading never writes.
class Preferences {
public:
    static constexpr const char* kOptionsKey = "snow-options-v1";
    // Where a present entry that is not readable options text goes, unchanged, before the first
    // write replaces it.
    static constexpr const char* kUnreadableKey = "snow-options-v1-unreadable";

    // Reads the stored options; a missing or undecodable entry gives the "Snowfall" preset and
    // stays as it is until the next write. Members a newer version added are written back with
    // every later write.
    explicit Preferences(UserDefaults& defaults);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    const SnowOptions& options() const { return options_.get(); }
    // Observers get each new value after it is in place and before it is stored. observeOptions
    // also delivers the current value at once.
    [[nodiscard]] Connection observeOptions(std::function<void(const SnowOptions&)> fn) {
        return options_.observe(std::move(fn));
    }
    [[nodiscard]] Connection onOptionsChange(std::function<void(const SnowOptions&)> fn) {
        return options_.onChange(std::move(fn));
    }

    void setOptions(SnowOptions value);
    // Changes fields of the current value in place (a slider writing the intensity), then
    // publishes and stores the whole value like setOptions.
    void update(const std::function<void(SnowOptions&)>& change);

private:
    struct Loaded;
    static Loaded load(const UserDefaults& defaults);
    Preferences(UserDefaults& defaults, Loaded loaded);

    void store();

    UserDefaults& defaults_;
    // By pointer, so that the many sources that include this header need not parse the JSON library.
    std::unique_ptr<nlohmann::json> unknownMembers_;
    KeptAside unreadable_{kUnreadableKey};
    Property<SnowOptions> options_;
};

}  // namespace quill
