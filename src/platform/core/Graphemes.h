#pragma once

#include <cstddef>
#include <string_view>

namespace quill {

// The number of user-perceived characters (extended grapheme clusters) in UTF-8 text: a flag, an
// emoji joined with zero-width joiners, or a letter with its combining marks each count once.
// Ill-formed UTF-8 counts one character per ill-formed sequence.
std::size_t graphemeCount(std::string_view utf8);

// Whether the bytes are well-formed UTF-8: no stray continuation byte, no overlong form, no
// surrogate, nothing above U+10FFFF, no sequence cut short.
bool isWellFormedUtf8(std::string_view bytes);

}  // namespace quill
