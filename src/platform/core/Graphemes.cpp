#include "platform/core/Graphemes.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <memory>

namespace quill {

namespace {

// Creating a break iterator loads rule data; keep one per thread.
icu::BreakIterator* characterIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) it.reset();
        return it;
    }();
    return iterator.get();
}

// Without ICU's data: count code points, so a caller's length limit still holds.
std::size_t countLeadBytes(std::string_view utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

}  // namespace

std::size_t graphemeCount(std::string_view utf8) {
    if (utf8.empty()) return 0;
    icu::BreakIterator* it = characterIterator();
    if (!it) return countLeadBytes(utf8);

    UErrorCode status = U_ZERO_ERROR;
    // ICU reads ill-formed UTF-8 as U+FFFD, one per ill-formed sequence.
    UText* text = utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
    if (U_FAILURE(status)) return countLeadBytes(utf8);
    it->setText(text, status);
    std::size_t count = 0;
    if (U_SUCCESS(status)) {
        it->first();
        while (it->next() != icu::BreakIterator::DONE) ++count;
    } else {
        count = countLeadBytes(utf8);
    }
    // Detach the iterator from the text before closing it.
    UErrorCode ignored = U_ZERO_ERROR;
    UText* empty = utext_openUTF8(nullptr, "", 0, &ignored);
    it->setText(empty, ignored);
    utext_close(text);
    utext_close(empty);
    return count;
}

}  // namespace quill
