/*
 * Searches with memmem, which takes explicit lengths, so zero bytes are ordinary data.
 */
#include "system/substring_search.h"

#include <string.h>

namespace kadrum {

const char* SearchBytes(std::string_view text, std::string_view pattern)
{
    return static_cast<const char*>(memmem(text.data(), text.size(), pattern.data(), pattern.size()));
}

}  // namespace kadrum
