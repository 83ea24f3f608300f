/*
 * Builds a two-level certificate chain with OpenSSL: a CA that signs itself and a server
 * certificate signed by that CA, each with a fresh P-256 key. MakeTlsIdentity drives the work: it
 * takes unsigned certificates from NewCertificate, sets the issuer, adds extensions and signs
 * last, because a signature covers the fields already in place. Failures go through Check or Fail
 * and leave as std::runtime_error, while the owning pointers free what was made so far.
 */
#include "tls_identity.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace kadrum::demo {
namespace {

[[noreturn]] void Fail(const std::string& what)
{
    // ERR_get_error takes the oldest entry off this thread's OpenSSL error queue, which is usually
    // the root cause. The text is cut to fit the buffer and stays null-terminated.
    char reason[256] = {};
    ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
    throw std::runtime_error("board certificate: " + what + ": " + reason);
}

void Check(bool ok, const char* what)
{
    if (!ok) Fail(what);
}

ossl::PkeyPtr NewKey()
{
    ossl::PkeyPtr key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key generation");
    return key;
}

void AddExtension(X509* certificate, X509* issuer, int nid, const std::string& value)
{
    // The context gives values such as "hash" and "keyid:always" the certificates they are
    // computed from.
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    Check(extension != nullptr, "extension");
    const int added = X509_add_ext(certificate, extension, -1);
    // X509_add_ext stores a copy, so this one is freed in either case, and before Check can throw
    // past it.
    X509_EXTENSION_free(extension);
    Check(added == 1, "extension");
}

// A certificate for `key` named `commonName`, valid from an hour ago for 30 days. The issuer and
// the signature are set by the caller.
ossl::X509Ptr NewCertificate(EVP_PKEY* key, const char* commonName)
{
    ossl::X509Ptr certificate(X509_new());
    Check(certificate != nullptr, "new certificate");
    X509* c = certificate.get();
    unsigned char serial[16];
    Check(RAND_bytes(serial, sizeof serial) == 1, "serial");
    // BN_bin2bn reads the bytes as unsigned, so 0xFF here becomes 0x7F and the encoded number
    // needs no extra leading zero byte.
    serial[0] &= 0x7F;  // a positive number
    ossl::BignumPtr number(BN_bin2bn(serial, sizeof serial, nullptr));
    Check(number && BN_to_ASN1_INTEGER(number.get(), X509_get_serialNumber(c)) != nullptr, "serial");
    Check(X509_set_version(c, X509_VERSION_3) == 1, "version");
    Check(X509_gmtime_adj(X509_getm_notBefore(c), -3600) != nullptr, "validity");
    // Counted from now, not from notBefore: 2,592,000 seconds ahead.
    Check(X509_gmtime_adj(X509_getm_notAfter(c), 30L * 24 * 3600) != nullptr, "validity");
    Check(X509_set_pubkey(c, key) == 1, "public key");
    X509_NAME* name = X509_get_subject_name(c);
    Check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>("Kadrum demo board"), -1, -1, 0)
              == 1,
          "name");
    Check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1,
                                     -1, 0)
              == 1,
          "name");
    return certificate;
}

}  // namespace

TlsIdentity MakeTlsIdentity(const std::string& subjectAltNames)
{
    TlsIdentity identity;
    ossl::PkeyPtr caKey = NewKey();
    identity.caCertificate = NewCertificate(caKey.get(), "Kadrum demo board CA");
    X509* ca = identity.caCertificate.get();
    Check(X509_set_issuer_name(ca, X509_get_subject_name(ca)) == 1, "issuer");
    AddExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Must precede the server's extensions: "keyid:always" below copies this identifier from the
    // CA and fails without it.
    AddExtension(ca, ca, NID_subject_key_identifier, "hash");
    // X509_sign returns the signature's length, hence the test for more than 0 instead of 1.
    Check(X509_sign(ca, caKey.get(), EVP_sha256()) > 0, "CA signature");

    identity.serverKey = NewKey();
    identity.serverCertificate = NewCertificate(identity.serverKey.get(), "Kadrum demo board");
    X509* server = identity.serverCertificate.get();
    Check(X509_set_issuer_name(server, X509_get_subject_name(ca)) == 1, "issuer");
    AddExtension(server, ca, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(server, ca, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    AddExtension(server, ca, NID_ext_key_usage, "serverAuth");
    AddExtension(server, ca, NID_subject_alt_name, subjectAltNames);
    AddExtension(server, ca, NID_authority_key_identifier, "keyid:always");
    Check(X509_sign(server, caKey.get(), EVP_sha256()) > 0, "server signature");
    return identity;  // the CA key dies here: nothing can sign with it any more
}

void WriteCertificatePem(X509* certificate, const std::string& path)
{
    ossl::BioPtr file(BIO_new_file(path.c_str(), "w"));
    if (!file) Fail("cannot create " + path);
    // The flush brings out write errors, such as a full disk, that buffering would otherwise hide
    // until the file is closed.
    if (PEM_write_bio_X509(file.get(), certificate) != 1 || BIO_flush(file.get()) != 1) Fail("cannot write " + path);
}

}  // namespace kadrum::demo
