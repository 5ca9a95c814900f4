// Reads arbitrary bytes as the update feed.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "main/update/UpdateFeed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quill::UpdateFeed;
    const auto newest = newestRelease(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    (void)assess(newest, "1.0");
    if (!newest) return 0;
    // A release is only ever named by a valid version, and its link is absolute or empty.
    const std::string version = newest->version.toStdString();
    if (!parseVersion(version) || compareVersions(version, version) != 0) std::abort();
    if (!newest->link.isEmpty() && newest->link.isRelative()) std::abort();
    (void)isOpenableLink(newest->link);
    return 0;
}
