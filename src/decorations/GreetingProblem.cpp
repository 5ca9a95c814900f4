/*
 * Maps each problem kind to one fixed sentence, which description() and what() both return; the
 * literals outlive the exception object.
 */
#include "decorations/GreetingProblem.h"

namespace quill {

namespace {

// The numbers in these sentences repeat maxBytes, maxTextLength and maxDecorations of
// GreetingDocument by hand, so change them together.
constexpr const char* text(GreetingProblem::Kind kind) {
    switch (kind) {
        case GreetingProblem::Kind::tooLarge:
            return "This greeting is larger than 64 KB.";
        case GreetingProblem::Kind::invalid:
            return "This greeting contains unsupported or invalid content.";
        case GreetingProblem::Kind::unsupportedVersion:
            return "This greeting needs a different version of Quillmere.";
        case GreetingProblem::Kind::tooLong:
            return "Keep your greeting within 300 characters.";
        case GreetingProblem::Kind::tooManyItems:
            return "A greeting can contain up to 30 decorations.";
    }
    // Reached only by a value outside the enum.
    return "This greeting contains unsupported or invalid content.";
}

}  // namespace

std::string_view GreetingProblem::description() const { return text(kind_); }

const char* GreetingProblem::what() const noexcept { return text(kind_); }

}  // namespace quill
