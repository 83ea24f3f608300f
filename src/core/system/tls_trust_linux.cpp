#include "system/tls_trust.h"

namespace kadrum {

// OpenSSL reads the system's configuration file when it starts, as every program of the system does.
void PrepareTlsLibrary() {}

// libcurl's roots are the system's bundle, its default.
void TrustSystemRoots(CURL*) {}

}  // namespace kadrum
