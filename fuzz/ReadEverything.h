#pragma once

#include <string>
#include <vector>

#include "platform/core/UserDefaults.h"

// Asks every key for every kind of value, so a fuzzer reaches each getter's type checks.
inline void readEverything(const quill::UserDefaults& d, const std::vector<std::string>& keys) {
    for (const auto& key : keys) {
        (void)d.boolValue(key);
        (void)d.integerValue(key);
        (void)d.doubleValue(key);
        (void)d.stringValue(key);
        (void)d.stringArray(key);
        (void)d.data(key);
    }
}
