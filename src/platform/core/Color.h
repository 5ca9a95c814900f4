#pragma once

namespace quill {

// A colour as red, green, blue and alpha in 0...1.
struct Rgba {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    bool operator==(const Rgba&) const = default;
};

}  // namespace quill
