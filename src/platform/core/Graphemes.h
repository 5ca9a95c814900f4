#pragma once

#include <cstddef>
#include <string_view>

namespace quill {

// The number of user-perceived characters (extended grapheme clusters) in UTF-8 text: a flag, an
// emoji joined with zero-width joiners, or a letter with its combining marks each count once.
// Ill-formed UTF-8 counts one character per ill-formed sequence.
std::size_t graphemeCount(std::string_view utf8);

}  // namespace quill
