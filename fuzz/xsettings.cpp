// Reads arbitrary bytes as the XSETTINGS manager's settings property.
#include "platform/x11/XSettings.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    (void)quill::xsettingsInteger(bytes, "Gtk/EnableAnimations");
    (void)quill::xsettingsInteger(bytes, "");
    return 0;
}
