/*
 * Looks up request headers by name, ignoring case, with the other two lookups built on
 * HeaderValues.
 */
#include "board_request.h"

#include <strings.h>

namespace kadrum::demo {

std::vector<std::string> BoardRequest::HeaderValues(const std::string& name) const
{
    std::vector<std::string> values;
    for (const auto& [headerName, value] : headers)
        if (strcasecmp(headerName.c_str(), name.c_str()) == 0) values.push_back(value);
    return values;
}

std::string BoardRequest::Header(const std::string& name) const
{
    // A missing header and one with an empty value look the same here; HasHeader tells them apart.
    const auto values = HeaderValues(name);
    return values.empty() ? std::string() : values.front();
}

bool BoardRequest::HasHeader(const std::string& name) const { return !HeaderValues(name).empty(); }

}  // namespace kadrum::demo
