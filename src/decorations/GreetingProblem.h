#pragma once

#include <exception>
#include <string_view>

namespace quill {

// What is wrong with a greeting document, in words meant for the person who shared or opened it.
class GreetingProblem : public std::exception {
public:
    enum class Kind { tooLarge, invalid, unsupportedVersion, tooLong, tooManyItems };

    explicit GreetingProblem(Kind kind) : kind_(kind) {}

    Kind kind() const { return kind_; }
    // The text to show as the error's message.
    std::string_view description() const;
    const char* what() const noexcept override;

private:
    Kind kind_;
};

}  // namespace quill
