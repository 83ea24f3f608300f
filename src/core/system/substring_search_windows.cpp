/*
 * Searches with a skip table built from the pattern anew on each call.
 */
#include "system/substring_search.h"

#include <algorithm>
#include <functional>

namespace kadrum {

const char* SearchBytes(std::string_view text, std::string_view pattern)
{
    const auto found =
        std::search(text.begin(), text.end(), std::boyer_moore_horspool_searcher(pattern.begin(), pattern.end()));
    // A miss comes back as text.end() and must become nullptr; a match at index 3 gives
    // text.data() + 3.
    return found == text.end() ? nullptr : text.data() + (found - text.begin());
}

}  // namespace kadrum
