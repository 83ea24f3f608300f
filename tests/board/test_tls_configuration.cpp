// OpenSSL's configuration file: read on Linux, where it is the system's own; never on Windows,
// where the folder compiled into the library is one that any local user may create.
#include "board_test_support.h"
#include "system/tls_trust.h"

#include <QFile>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace kadrum {
namespace {

// A configuration under which no handshake with the demo board can succeed: it allows RSA signatures
// only, and the board's key is an EC key (nothing in the session or the board sets these).
constexpr char kRsaSignaturesOnly[] =
    "openssl_conf = settings\n"
    "[settings]\nssl_conf = ssl\n"
    "[ssl]\nsystem_default = tls\n"
    "[tls]\nSignatureAlgorithms = RSA-PSS+SHA256:RSA+SHA256\n";

TEST(TlsConfigurationDeathTest, IsReadOnlyWhereItIsTheSystems)
{
    // The child is this program started afresh, so that OpenSSL starts in it as in our programs;
    // it finds the configuration through OPENSSL_CONF, set here by the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::optional<QTemporaryDir> folder;
    if (qEnvironmentVariableIsEmpty("OPENSSL_CONF")) {
        folder.emplace();
        ASSERT_TRUE(folder->isValid());
        const QString path = folder->filePath(QStringLiteral("openssl.cnf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kRsaSignaturesOnly);
        file.close();
        qputenv("OPENSSL_CONF", QFile::encodeName(path));
    }
    const auto forget = qScopeGuard([&] {
        if (folder) qunsetenv("OPENSSL_CONF");
    });

    const bool windows = QSysInfo::productType() == QLatin1String("windows");
    EXPECT_EXIT(
        {
            PrepareTlsLibrary();
            demo::DemoBoard board;
            HttpSession session(testing::TrustingBoard(board));
            const Result<HttpAnswer> answer = session.Get(testing::UrlOf(board, "/vakansii/direktor.html"));
            if (answer) std::exit(0);
            std::fprintf(stderr, "%s\n", answer.Error().message.toUtf8().constData());
            std::exit(1);
        },
        ::testing::ExitedWithCode(windows ? 0 : 1), windows ? "" : "\\(TLS\\)")
        << (windows ? "the configuration file was read" : "the configuration file was not read");
}

}  // namespace
}  // namespace kadrum
