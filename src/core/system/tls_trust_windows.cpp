#include "system/tls_trust.h"

#include <openssl/ssl.h>

namespace kadrum {

// The first initialisation decides: libcurl's later request to load the configuration is then void.
void PrepareTlsLibrary() { OPENSSL_init_ssl(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr); }

void TrustSystemRoots(CURL* handle)
{
    curl_easy_setopt(handle, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(handle, CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_NATIVE_CA));
}

}  // namespace kadrum
