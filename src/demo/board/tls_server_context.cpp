/*
 * Turns a TlsIdentity and a TlsVersions choice into a ready SSL_CTX: credentials first, then
 * protocol bounds, then options.
 */
#include "tls_server_context.h"

#include <stdexcept>

namespace kadrum::demo {

ossl::SslCtxPtr MakeServerContext(const TlsIdentity& identity, TlsVersions versions)
{
    ossl::SslCtxPtr context(SSL_CTX_new(TLS_server_method()));
    SSL_CTX* c = context.get();
    // The null test comes first because the calls after it use c. The context takes its own
    // references to the certificate and key, so identity need not outlive it.
    if (c == nullptr || SSL_CTX_use_certificate(c, identity.serverCertificate.get()) != 1
        || SSL_CTX_use_PrivateKey(c, identity.serverKey.get()) != 1 || SSL_CTX_check_private_key(c) != 1)
        throw std::runtime_error("board: the TLS context cannot take the certificate");

    int lowest = TLS1_2_VERSION;
    int highest = 0;  // the highest the library knows
    // Tls12AndLater matches neither test and keeps 1.2 with no upper bound.
    if (versions == TlsVersions::OnlyTls12) highest = TLS1_2_VERSION;
    if (versions == TlsVersions::OnlyTls11) {
        lowest = highest = TLS1_1_VERSION;
        SSL_CTX_set_security_level(c, 0);  // OpenSSL 3 offers TLS 1.1 at level 0 only
    }
    if (SSL_CTX_set_min_proto_version(c, lowest) != 1 || SSL_CTX_set_max_proto_version(c, highest) != 1)
        throw std::runtime_error("board: the TLS library refuses the protocol versions asked for");
    SSL_CTX_set_options(c, SSL_OP_NO_COMPRESSION);
    return context;
}

}  // namespace kadrum::demo
