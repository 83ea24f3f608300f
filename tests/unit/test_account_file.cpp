/*
 * Checks how the bytes of an account file become a login and a password, and what the caller is
 * told when the file is missing, incomplete or unreadable. The first three tests hand bytes
 * straight to ParseAccountFile, two of them through tables of cases that ExpectEachRead goes
 * through. The last two prepare a temporary directory and call ReadAccountFile on it, which
 * returns notes for the run beside the account. Each test builds its own input, so their order
 * does not matter.
 */
#include "files/account_file.h"

#include "byte_literal.h"
#include "qt_printers.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <optional>
#include <span>

using kadrum::Account;
using kadrum::ParseAccountFile;

namespace {

// One input with the login and password it must give. A QByteArray made from a plain literal ends
// at its first NUL, so inputs holding NUL bytes are built through Bytes or with an explicit
// length. An empty expected string stands both for an entry without a value and for an absent
// entry; only the notes of ReadAccountFile tell these two apart.
struct AccountCase {
    const char* what;
    QByteArray bytes;
    QString login;
    QString password;
};

// Compares sizes first, so that a 10 MB value that differs is not printed whole.
void ExpectEachRead(std::span<const AccountCase> cases)
{
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and `what` names
    // the case that failed.
    for (const AccountCase& c : cases) {
        const Account account = ParseAccountFile(c.bytes);
        EXPECT_EQ(account.login.size(), c.login.size()) << c.what;
        EXPECT_TRUE(account.login == c.login) << c.what;
        EXPECT_EQ(account.password.size(), c.password.size()) << c.what;
        EXPECT_TRUE(account.password == c.password) << c.what;
    }
}

constexpr qsizetype kTenMegabytes = 10 * 1024 * 1024;

// About 10 MB of lines that are no entry (other names, no "="), as a log pasted into the file.
QByteArray Filler()
{
    // The two lines take 47 and 28 bytes, 75 together, so the division gives 139810 copies, or
    // 10485750 bytes. The block ends with a line feed, so entries appended to it start on a line
    // of their own.
    const QByteArray line = "note=this line is not an entry of the account\r\nno equals sign on this line\n";
    return line.repeated(kTenMegabytes / line.size());
}

// QStringEncoder writes no byte order mark unless asked to, so the caller gives it, and it must
// match `encoding`: FF FE for little-endian, FE FF for big-endian.
QByteArray Utf16(const QString& text, QStringConverter::Encoding encoding, const QByteArray& bom)
{
    return bom + QStringEncoder(encoding)(text);
}

}  // namespace

TEST(AccountFile, ReadsEntriesByTheirRules)
{
    // Shared by the UTF-8 case and both UTF-16 cases, which must therefore give the same login and
    // password.
    const QString cyrillic = QStringLiteral("login=Пётр\r\npassword=пароль");
    // In the first code page 1251 case CF B8 alone would be a valid UTF-8 pair, but F2 followed by
    // F0 is not, so the whole value is read as 1251: CF, B8, F2, F0 give П, ё, т, р.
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
        // NUL bytes are ordinary characters.
        {"a file of NUL bytes only", QByteArray(kTenMegabytes, '\0'), "", ""},
        {"a NUL inside the name makes it another name", Bytes("log\0in=x\npassword=y"), "", "y"},
        {"a NUL right after the value stays in it", Bytes("login=x\0\npassword=\0"), QString::fromUtf8("x\0", 2),
         QString::fromUtf8("\0", 1)},
        {"NUL bytes between the lines", Bytes("\0\0\nlogin=x\n\0\npassword=y"), "x", "y"},
        // Without a mark, bytes that are not UTF-8 make the whole file code page 1251.
        {"overlong NUL and a lone 0xFF", "login=\xC0\x80\npassword=\xFF", QStringLiteral("АЂ"), QStringLiteral("я")},
        {"a sequence cut at the end of the file", "login=a\npassword=b\xD0", "a", QStringLiteral("bР")},
        {"an encoded surrogate", "login=\xED\xA0\x80", QStringLiteral("н\u00A0\u0402"), ""},
        // With the UTF-8 mark the file stays UTF-8: each broken sequence becomes U+FFFD.
        {"broken bytes under the UTF-8 mark", "\xEF\xBB\xBFlogin=\xFF\xFEok\npassword=p",
         QStringLiteral("\uFFFD\uFFFDok"), "p"},
        // UTF-16: the byte left over at the end of an odd-length file is dropped; a surrogate
        // without its partner is kept as it stands.
        {"little-endian, one byte too many", Bytes("\xFF\xFEl\0o\0g\0i\0n\0=\0x\0\n\0p"), "x", ""},
        {"big-endian, one byte too many", Bytes("\xFE\xFF\0l\0o\0g\0i\0n\0=\0x\0"), "x", ""},
        {"the mark and one byte", "\xFF\xFEl", "", ""},
        {"the mark alone", "\xFE\xFF", "", ""},
        {"a lone high surrogate in the value", Bytes("\xFF\xFEl\0o\0g\0i\0n\0=\0\x00\xD8\n\0"), QString(QChar(0xD800)),
         ""},
    };
    ExpectEachRead(cases);
}

TEST(AccountFile, TenMegabyteFilesAreReadWhereverTheEntriesStand)
{
    // Both lines end in CR LF; chopped(2) below removes the last pair, so that the password runs
    // up to the end of the file.
    const QByteArray entries = "login=me@example.ru\r\npassword=pw\r\n";
    // ASCII only, so each byte becomes one UTF-16 unit and the expected login is 10485760 units
    // long. A limit on the value's length would show in the size comparison.
    const QByteArray longValue(kTenMegabytes, 'x');
    const AccountCase cases[] = {
        {"entries at the start", entries + Filler(), "me@example.ru", "pw"},
        {"entries at the end, last line without a line end", Filler() + entries.chopped(2), "me@example.ru", "pw"},
        {"one 10 MB line without '='", QByteArray(kTenMegabytes, 'a'), "", ""},
        {"a 10 MB value is taken whole", "password=p\nlogin=" + longValue, QString::fromLatin1(longValue), "p"},
        {"10 MB of line ends only", QByteArray("\r\n").repeated(kTenMegabytes / 2), "", ""},
    };
    ExpectEachRead(cases);
}

TEST(AccountFile, OddLengthUtf16DoesNotCrash)
{
    // The mark, seven two-byte units and a single 0x0A make 17 bytes, so the line feed lacks its
    // second half.
    const Account account = ParseAccountFile(Bytes("\xFF\xFEl\0o\0g\0i\0n\0=\0x\0\n"));
    // Only the first character is compared, so this test does not depend on what becomes of the
    // leftover byte.
    EXPECT_EQ(account.login.left(1), QStringLiteral("x"));
}

// What the run is told about the file beside the account it signs in with; a missing file falls
// back to the given account, a file that exists never does.
TEST(AccountFile, ReadingTellsWhatIsWrongWithTheFile)
{
    enum class Made { None, Folder, File };
    const Account fallback{QStringLiteral("demo@example.org"), QStringLiteral("demo")};
    // `whenMissing` is handed over as the fallback, nullopt meaning there is none. Notes are
    // compared as a whole list, so their order counts: the missing file before the fallback's
    // login, the login line before the password line.
    const struct {
        const char* what;
        Made made;
        QByteArray bytes;
        std::optional<Account> whenMissing;
        QString login;
        QString password;
        QStringList notes;  // "PATH" stands for the file's full path
    } cases[] = {
        {"both lines", Made::File, "login=me\npassword=secret!\n", std::nullopt, "me", "secret!", {}},
        {"both lines, the fallback unused", Made::File, "login=me\npassword=secret!\n", fallback, "me", "secret!", {}},
        {"empty values are lines all the same", Made::File, "login=\npassword=\n", std::nullopt, "", "", {}},
        {"missing", Made::None, {}, std::nullopt, "", "", {QStringLiteral("Файл account.txt не найден: PATH")}},
        {"missing, with a fallback",
         Made::None,
         {},
         fallback,
         "demo@example.org",
         "demo",
         {QStringLiteral("Файл account.txt не найден: PATH"),
          QStringLiteral("Входим с учётной записью по умолчанию: demo@example.org")}},
        {"no login line",
         Made::File,
         "password=secret!\n",
         fallback,
         "",
         "secret!",
         {QStringLiteral("В файле account.txt нет строки login=...")}},
        {"no password line",
         Made::File,
         "LOGIN=me",
         fallback,
         "me",
         "",
         {QStringLiteral("В файле account.txt нет строки password=...")}},
        {"an empty file",
         Made::File,
         "",
         fallback,
         "",
         "",
         {QStringLiteral("В файле account.txt нет строки login=..."),
          QStringLiteral("В файле account.txt нет строки password=...")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case keeps an account.txt written by one case from being found
        // by the next, which may need it missing.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = QDir(dir.path()).absoluteFilePath(QStringLiteral("account.txt"));
        // The file is closed when this block ends, which flushes the bytes before ReadAccountFile
        // opens it. Opened without QIODevice::Text, it keeps its line ends as given on Windows
        // too.
        if (c.made == Made::File) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        const kadrum::AccountReading reading = kadrum::ReadAccountFile(dir.path(), c.whenMissing);
        EXPECT_EQ(reading.account.login, c.login);
        EXPECT_EQ(reading.account.password, c.password);
        // The cases are const and replaceInStrings works in place, so the path is filled into a
        // copy.
        QStringList notes = c.notes;
        notes.replaceInStrings(QStringLiteral("PATH"), QDir::toNativeSeparators(path));  // "C:\\..." on Windows
        EXPECT_EQ(reading.notes, notes);
        // Looks for the password used in the files. The fallback's password could not be searched
        // for this way, since "demo" is also part of its login, which a note does show.
        for (const QString& note : reading.notes)
            EXPECT_FALSE(note.contains(QStringLiteral("secret!"))) << "no password is told";
    }
}

// A folder named account.txt exists but cannot be read: the run is told why, with the path, and
// gets an empty account rather than the fallback.
TEST(AccountFile, AnUnreadableFileIsToldWithItsReason)
{
    QTemporaryDir dir;
    // Opening a directory as a file fails whatever rights the user running the tests has, unlike a
    // file with its read permission removed.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("account.txt")));
    const QString prefix =
        QStringLiteral("Не удалось прочитать account.txt: %1: ")
            .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("account.txt"))));
    // The fallback has non-empty values, so using it by mistake would fail the two isEmpty checks
    // at the end.
    const kadrum::AccountReading reading =
        kadrum::ReadAccountFile(dir.path(), Account{QStringLiteral("a"), QStringLiteral("b")});
    // ASSERT stops the test here, because first() below must not be called on an empty list.
    ASSERT_EQ(reading.notes.size(), 1) << reading.notes.join(u'\n').toStdString();
    EXPECT_TRUE(reading.notes.first().startsWith(prefix)) << reading.notes.first().toStdString();
    // The reason's wording depends on the system, so only its presence is checked, as text beyond
    // the prefix.
    EXPECT_GT(reading.notes.first().size(), prefix.size()) << "the reason follows the path";
    EXPECT_TRUE(reading.account.login.isEmpty());
    EXPECT_TRUE(reading.account.password.isEmpty());
}
