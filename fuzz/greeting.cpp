// Decodes arbitrary bytes as a greeting document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "decorations/GreetingDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    quill::GreetingDocument document;
    try {
        document = quill::GreetingDocument::decode(bytes);
    } catch (const quill::GreetingProblem&) {
        return 0;  // the documented refusal
    }
    // A decoded document is valid, and it survives its own round trip. Written out in full it may
    // grow past the size limit (every item key written, numbers as decimals): that refusal is
    // documented too.
    std::string encoded;
    try {
        encoded = document.encoded();
    } catch (const quill::GreetingProblem& problem) {
        if (problem.kind() != quill::GreetingProblem::Kind::tooLarge) std::abort();
        return 0;
    }
    if (quill::GreetingDocument::decode(encoded) != document) std::abort();
    return 0;
}
