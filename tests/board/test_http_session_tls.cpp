// The session's TLS: the board's certificate is checked, and only TLS 1.2 or later is spoken.
#include "board_test_support.h"
#include "openssl_handles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kadrum {
namespace {

using demo::BoardOptions;
using demo::DemoBoard;
using demo::TlsVersions;
namespace ossl = demo::ossl;
using testing::FailureOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing::TrustingBoard;

// The tests start a local board with a chosen certificate or TLS version and send it requests
// through an HttpSession. A refusal is recognised from two sides: the session's message begins
// with this prefix, and the board has recorded no request, so nothing of the request was read
// before the handshake failed. Where the board's count of accepted connections is checked too, it
// shows that the failure came from TLS and not from a board that was never reached.
constexpr const char* kTlsFailure = "Ошибка защищённого соединения (TLS): ";

// Whether this machine's OpenSSL can still make a TLS 1.1 connection to the board at all; if it
// cannot, the board cannot show that the session refuses one.
bool CanHandshakeWithTls11(int port)
{
    ossl::SslCtxPtr context(SSL_CTX_new(TLS_client_method()));
    if (!context) return false;
    // Level 0 lifts OpenSSL's restrictions on old algorithms for this probe alone; at a higher
    // level it could report failure although the library is still able to speak TLS 1.1.
    SSL_CTX_set_security_level(context.get(), 0);
    // Lowest and highest are the same version, so the handshake either agrees on TLS 1.1 or fails.
    SSL_CTX_set_min_proto_version(context.get(), TLS1_1_VERSION);
    SSL_CTX_set_max_proto_version(context.get(), TLS1_1_VERSION);
    const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool agreed = false;
    if (connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // A client context does not verify the peer unless told to, so the probe needs no CA file.
        // SSL_set_fd leaves the descriptor with the caller: ssl is freed at the end of this block,
        // and the socket is closed separately below.
        ossl::SslPtr ssl(SSL_new(context.get()));
        // The chain stops at the first step that fails, so no later call works on a null or
        // unconnected handle.
        agreed = ssl && SSL_set_fd(ssl.get(), socketFd) == 1 && SSL_connect(ssl.get()) == 1
                 && SSL_version(ssl.get()) == TLS1_1_VERSION;
    }
    close(socketFd);
    return agreed;
}

TEST(HttpSessionTlsTest, ABoardWhoseCaIsNotTrustedIsRefusedBeforeAnyRequest)
{
    DemoBoard board;
    // Serves only to supply a CA file that is valid but belongs to another board.
    DemoBoard otherBoard;
    const struct {
        const char* name;
        QString caFile;
    } cases[] = {
        {"the system's roots", QString()},
        {"another board's CA", QString::fromStdString(otherBoard.CaFile())},
    };
    // The board's count runs on through both cases, so the expected value grows with it: 1 after
    // the first, 2 after the second. A second attempt by the session would break the equality.
    int connections = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpSettings settings;
        settings.caFile = c.caFile;
        HttpSession session(settings);
        EXPECT_THAT(FailureOf(session.Get(testing::UrlOf(board, "/user/login/"))), StartsWith(kTlsFailure));
        EXPECT_EQ(board.ConnectionsAccepted(), ++connections);  // it got as far as the handshake
    }
    EXPECT_TRUE(board.Requests().empty());
}

TEST(HttpSessionTlsTest, ACertificateForAnotherHostIsRefusedBeforeAnyRequest)
{
    BoardOptions options;
    options.certificate = BoardOptions::Certificate::ForOtherHost;
    DemoBoard board(options);
    // The session is given this board's own CA, which leaves the host name as the reason to
    // refuse.
    HttpSession session(TrustingBoard(board));
    EXPECT_THAT(FailureOf(session.Get(testing::UrlOf(board, "/user/login/"))), StartsWith(kTlsFailure));
    EXPECT_EQ(board.ConnectionsAccepted(), 1);
    EXPECT_TRUE(board.Requests().empty());
}

TEST(HttpSessionTlsTest, TheBoardIsReachedUnderEveryNameItsCertificateCarries)
{
    DemoBoard board;
    HttpSession session(TrustingBoard(board));
    const std::string port = std::to_string(board.Port());
    for (const std::string host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        EXPECT_EQ(FailureOf(session.Get(QString::fromStdString("https://" + host + ":" + port + "/user/login/"))),
                  "(no failure)");
    }
    // One request for each name: both got through the handshake and were read by the board.
    EXPECT_EQ(board.Requests().size(), 2u);
}

TEST(HttpSessionTlsTest, TheHighestVersionBothSidesSpeakIsUsedFromTls12Up)
{
    const struct {
        TlsVersions board;
        const char* negotiated;
    } cases[] = {
        {TlsVersions::Tls12AndLater, "TLSv1.3"},
        {TlsVersions::OnlyTls12, "TLSv1.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.negotiated);
        BoardOptions options;
        options.tlsVersions = c.board;
        // A new board for each case, so its list holds this case's request alone and index 0 is
        // the right one.
        DemoBoard board(options);
        HttpSession session(TrustingBoard(board));
        ASSERT_TRUE(session.Get(testing::UrlOf(board, "/user/login/")));
        ASSERT_EQ(board.Requests().size(), 1u);
        EXPECT_EQ(board.Requests()[0].tlsVersion, c.negotiated);
    }
}

TEST(HttpSessionTlsTest, AServerOfferingOnlyTls11IsRefused)
{
    BoardOptions options;
    options.tlsVersions = TlsVersions::OnlyTls11;
    DemoBoard board(options);
    // The probe has to come first, as without it a refusal below might be the library's inability
    // and prove nothing about the session. It sends no HTTP, so the check for no requests still
    // holds afterwards.
    if (!CanHandshakeWithTls11(board.Port())) GTEST_SKIP() << "this OpenSSL cannot make a TLS 1.1 connection";

    HttpSession session(TrustingBoard(board));
    const std::string failure = FailureOf(session.Get(testing::UrlOf(board, "/user/login/")));
    EXPECT_THAT(failure, StartsWith(kTlsFailure));
    // The session never offers TLS 1.1, so the board gives up on the version. (OpenSSL 3 at its
    // default security level would refuse a TLS 1.1 handshake too, but later and in other words.)
    EXPECT_THAT(failure, HasSubstr("protocol version"));
    EXPECT_TRUE(board.Requests().empty());
}

}  // namespace
}  // namespace kadrum
