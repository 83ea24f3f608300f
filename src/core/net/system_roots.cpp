/*
 * Points a libcurl handle at the platform's root certificates, or leaves libcurl's defaults alone.
 */
#include "net/system_roots.h"

#include "system/tls_trust.h"

namespace kadrum {

void TrustSystemRoots(CURL* handle)
{
    switch (SystemRootsSource()) {
    case SystemRoots::LibraryDefaults: return;
    case SystemRoots::SystemStoreOnly:
        // Null clears the built-in file and directory, leaving the native store.
        curl_easy_setopt(handle, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
        curl_easy_setopt(handle, CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_NATIVE_CA));
        return;
    }
}

}  // namespace kadrum
