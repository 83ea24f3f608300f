#pragma once

#include <curl/curl.h>

namespace kadrum {

// Makes a libcurl handle trust the system's roots (no CA file was given), where the system side
// (system/tls_trust.h) says they are.
void TrustSystemRoots(CURL* handle);

}  // namespace kadrum
