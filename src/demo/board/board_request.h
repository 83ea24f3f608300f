#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kadrum::demo {

using HeaderLines = std::vector<std::pair<std::string, std::string>>;

// One request as the board received it: header lines in the order they came, values as sent.
struct BoardRequest {
    std::string httpVersion;  // "HTTP/1.1"
    std::string method;
    std::string target;  // path and query, as sent
    std::string path;    // without the query
    HeaderLines headers;
    std::string body;
    int connectionId = 0;     // the same for requests that came over the same TLS connection
    std::string tlsVersion;   // "TLSv1.3"
    std::string alpnOffered;  // application protocols the client offered in its TLS hello: "http/1.1"

    // Every value of the header `name` (case ignored), in the order received.
    std::vector<std::string> HeaderValues(const std::string& name) const;
    // The first value of the header `name`, empty when there is none.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

}  // namespace kadrum::demo
