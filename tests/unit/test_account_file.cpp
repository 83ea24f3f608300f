#include "files/account_file.h"
#include "text/scrape_error.h"

#include "byte_literal.h"
#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QStringEncoder>
#include <gtest/gtest.h>

using kadrum::Account;
using kadrum::ParseAccountFile;

namespace {

struct AccountCase {
    const char* what;
    QByteArray bytes;
    QString login;
    QString password;
};

QByteArray Utf16(const QString& text, QStringConverter::Encoding encoding, const QByteArray& bom)
{
    return bom + QStringEncoder(encoding)(text);
}

}  // namespace

TEST(AccountFile, ReadsEntriesByTheirRules)
{
    const QString cyrillic = QStringLiteral("login=Пётр\r\npassword=пароль");
    const AccountCase cases[] = {
        {"plain LF lines", "login=a@b.ru\npassword=secret\n", "a@b.ru", "secret"},
        {"CR LF and lone CR line ends", "login=x\r\npassword=y\rother=z", "x", "y"},
        {"names in any letter case", "LOGIN=x\nPassWord=y", "x", "y"},
        {"value keeps further '=' and spaces", "login= x \npassword=a=b=c", " x ", "a=b=c"},
        {"space before '=' makes another name", "login =x\npassword=y", "", "y"},
        {"first matching line counts", "login=first\nlogin=second\npassword=p", "first", "p"},
        {"lines without '=' and other names ignored", "hello\nuser=u\npassword=p", "", "p"},
        {"empty file", "", "", ""},
        {"UTF-8 byte order mark is not part of the name", "\xEF\xBB\xBFlogin=x\npassword=y", "x", "y"},
        {"UTF-8 without a mark", cyrillic.toUtf8(), QStringLiteral("Пётр"), QStringLiteral("пароль")},
        {"code page 1251 when the bytes are not UTF-8", "login=\xCF\xB8\xF2\xF0\npassword=\xEF", QStringLiteral("Пётр"),
         QStringLiteral("п")},
        {"UTF-16 LE with its mark", Utf16(cyrillic, QStringConverter::Utf16LE, "\xFF\xFE"), QStringLiteral("Пётр"),
         QStringLiteral("пароль")},
        {"UTF-16 BE with its mark", Utf16(cyrillic, QStringConverter::Utf16BE, "\xFE\xFF"), QStringLiteral("Пётр"),
         QStringLiteral("пароль")},
        {"NUL bytes stay in the value", Bytes("login=a\0b\npassword=p"), QString::fromUtf8("a\0b", 3), "p"},
    };
    for (const AccountCase& c : cases) {
        const Account account = ParseAccountFile(c.bytes);
        EXPECT_EQ(account.login, c.login) << c.what;
        EXPECT_EQ(account.password, c.password) << c.what;
    }
}

TEST(AccountFile, OddLengthUtf16DoesNotCrash)
{
    const Account account = ParseAccountFile(Bytes("\xFF\xFEl\0o\0g\0i\0n\0=\0x\0\n"));
    EXPECT_EQ(account.login.left(1), QStringLiteral("x"));
}

TEST(AccountFile, MissingFileGivesEmptyAccountAndUnreadableOneFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Account none = kadrum::ReadAccountFile(dir.path());
    EXPECT_TRUE(none.login.isEmpty());
    EXPECT_TRUE(none.password.isEmpty());

    // A folder of that name exists but cannot be read as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("account.txt")));
    try {
        kadrum::ReadAccountFile(dir.path());
        FAIL() << "an unreadable account file must fail";
    } catch (const kadrum::ScrapeError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("account.txt"))) << e.what();
    }
}

TEST(AccountFile, ReadsFromTheGivenFolder)
{
    QTemporaryDir dir;
    QFile file(QDir(dir.path()).filePath(QStringLiteral("account.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("login=me\npassword=pw\n");
    file.close();
    const Account account = kadrum::ReadAccountFile(dir.path());
    EXPECT_EQ(account.login, QStringLiteral("me"));
    EXPECT_EQ(account.password, QStringLiteral("pw"));
}
