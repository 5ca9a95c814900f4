// Decodes arbitrary bytes as a stored snow-options document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "snow/SnowOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto options = quill::SnowOptions::decoded(text);
    if (!options) return 0;
    // Whatever decodes is in range and survives its own round trip.
    if (!(options->intensity >= 0 && options->intensity <= 1 && options->wind >= 0 && options->wind <= 1)) std::abort();
    if (quill::SnowOptions::decoded(options->encoded()) != options) std::abort();
    return 0;
}
