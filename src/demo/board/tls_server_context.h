#pragma once

#include "openssl_handles.h"
#include "tls_identity.h"

namespace kadrum::demo {

enum class TlsVersions {
    Tls12AndLater,
    OnlyTls12,
    OnlyTls11,  // an outdated server, to show that clients refuse it
};

// The server side of the board's TLS: its certificate and key, and the protocol versions it
// offers. Throws std::runtime_error when OpenSSL refuses a setting.
ossl::SslCtxPtr MakeServerContext(const TlsIdentity& identity, TlsVersions versions);

}  // namespace kadrum::demo
