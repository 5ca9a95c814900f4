// Reads arbitrary bytes as the text of the user defaults file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ReadEverything.h"
#include "platform/core/FileDefaults.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    quill::FileDefaults memory("");
    const bool usable = memory.loadText(bytes);
    std::vector<std::string> keys = {"snow-options-v1", ""};
    const auto members = quill::FileDefaults::decode(bytes);
    if (usable != members.has_value()) std::abort();
    if (members) {
        for (const auto& [key, value] : *members) keys.push_back(key);
    }
    readEverything(memory, keys);
    if (usable) {
        // What the store writes, it reads back unchanged.
        const std::string text = memory.serialized();
        quill::FileDefaults again("");
        if (!again.loadText(text) || again.serialized() != text) std::abort();
    }
    return 0;
}
