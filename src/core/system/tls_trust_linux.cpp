#include "system/tls_trust.h"

namespace kadrum {

// OpenSSL reads the system's configuration file when it starts, as every program of the system does.
void PrepareTlsLibrary() {}

// The roots compiled into the TLS libraries are the system's own bundle.
SystemRoots SystemRootsSource() { return SystemRoots::LibraryDefaults; }

}  // namespace kadrum
