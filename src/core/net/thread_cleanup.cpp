/*
 * Ends OpenSSL's per-thread state for the calling thread alone.
 */
#include "net/thread_cleanup.h"

#include <openssl/crypto.h>

namespace kadrum {

void ReleaseNetworkThreadState() { OPENSSL_thread_stop(); }

}  // namespace kadrum
