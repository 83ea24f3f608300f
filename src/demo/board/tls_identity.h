#pragma once

#include "openssl_handles.h"

#include <string>

// The board's own certificate authority and server certificate, made in memory at start-up so no
// key is ever stored in the repository or on disk.
namespace kadrum::demo {

struct TlsIdentity {
    ossl::X509Ptr caCertificate;
    ossl::X509Ptr serverCertificate;  // signed by the CA
    ossl::PkeyPtr serverKey;
};

// subjectAltNames in OpenSSL's notation, e.g. "IP:127.0.0.1,DNS:localhost". Throws
// std::runtime_error when OpenSSL fails.
TlsIdentity MakeTlsIdentity(const std::string& subjectAltNames);

// Writes the certificate (only the certificate) as PEM. Throws std::runtime_error on failure.
void WriteCertificatePem(X509* certificate, const std::string& path);

}  // namespace kadrum::demo
