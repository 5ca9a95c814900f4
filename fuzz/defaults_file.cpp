// Reads arbitrary bytes as the user defaults file, from a file on disk. Run without libFuzzer's
// length ramp and with a length limit just past the store's (defaults_file.options beside the
// corpus): every run does file I/O, so the ramp would keep inputs tiny for the whole of a short
// run, and the near-limit seed is there to be mutated across the limit.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ReadEverything.h"
#include "platform/core/FileDefaults.h"

namespace {

namespace fs = std::filesystem;

// A private folder for the run, removed when the fuzzer exits normally. In memory where there is
// such a folder: the store's fsync calls on a real disk cost more than the rest of a run and find
// nothing.
struct ScratchFolder {
    fs::path path;
    ScratchFolder() {
        std::error_code error;
        const fs::path base = fs::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0
                                  ? fs::path("/dev/shm")
                                  : fs::temp_directory_path();
        std::string pattern = (base / "quill-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

const fs::path& scratchFolder() {
    static const ScratchFolder folder;
    return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto members = quill::FileDefaults::decode(bytes);
    std::vector<std::string> keys = {"snow-options-v1", ""};
    if (members) {
        for (const auto& [key, value] : *members) keys.push_back(key);
    }

    // A usable file is read; anything else is kept aside byte for byte and the store starts empty.
    const fs::path file = scratchFolder() / "defaults.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    {
        quill::FileDefaults disk(file);
        if (disk.keptAside().has_value() == members.has_value()) std::abort();
        if (disk.keptAside()) {
            std::ifstream in(*disk.keptAside(), std::ios::binary);
            const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (kept != bytes || disk.serialized() != "{}\n") std::abort();
            fs::remove(*disk.keptAside());
        }
        readEverything(disk, keys);
        // A write always succeeds here unless the file would be too large to read back.
        disk.setBool("fuzz", true);
        if (disk.hasPendingChanges() && disk.serialized().size() <= quill::FileDefaults::kMaxFileSize) std::abort();
    }
    // What the store wrote, it reads back.
    if (quill::FileDefaults(file).keptAside()) std::abort();
    fs::remove(file);
    return 0;
}
