#include "system/tls_trust.h"

#include <openssl/ssl.h>

namespace kadrum {

// The first initialisation decides: libcurl's later request to load the configuration is then void.
void PrepareTlsLibrary() { OPENSSL_init_ssl(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr); }

SystemRoots SystemRootsSource() { return SystemRoots::SystemStoreOnly; }

}  // namespace kadrum
