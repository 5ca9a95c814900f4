#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace quill {

class UserDefaults;

// A stored value that loading could not read in full (hand-edited, another kind, a newer
// version's), held as it was found so that the first write replacing it does not lose it.
class KeptAside {
public:
    explicit KeptAside(std::string key);
    ~KeptAside();
    KeptAside(const KeptAside&) = delete;
    KeptAside& operator=(const KeptAside&) = delete;

    // A null holds nothing to keep, and keeping it would replace a copy kept aside earlier.
    void hold(nlohmann::json value);

    // Call right before the write that replaces the original: puts it, unchanged, under the
    // aside key, once; later writes find nothing held.
    void putAway(UserDefaults& defaults);

private:
    std::string key_;
    // Held by pointer so that this header, which the scenes include, names the JSON type only.
    std::unique_ptr<nlohmann::json> held_;
};

}  // namespace quill
