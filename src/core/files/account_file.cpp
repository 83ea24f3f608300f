/*
 * Reads and writes the account.txt that holds the login and password. Reading goes from bytes to
 * text in whichever encoding fits, then line by line to the two values, noting which lines were
 * present; ReadAccountFile turns what went wrong into notes rather than a failure. Writing
 * produces UTF-8 without a byte order mark, which the reader tries first when it finds no mark.
 */
#include "files/account_file.h"

#include "files/file_failure.h"
#include "system/file_error_words.h"
#include "text/cp1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace kadrum {
namespace {

// A byte order mark decides the encoding and is cut off, or it would become part of the first
// line's name. Without one, the bytes are UTF-8 if they decode without error, otherwise CP1251.
QString DecodeAccountText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF")) return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));

    // Stateless makes a sequence cut short at the end count as an error instead of being held back
    // for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens in this conversion to QString, so hasError() must be asked after it.
    QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    return DecodeCp1251(bytes);
}

// The account and which of its lines the file has (a line may have an empty value).
struct AccountEntries {
    Account account;
    bool haveLogin = false;
    bool havePassword = false;
};

// The first line of each name wins, and the scan stops once both are found. Names match in any
// case but are not trimmed: "login =x" is not a login line.
AccountEntries ReadEntries(const QByteArray& bytes)
{
    const QString text = DecodeAccountText(bytes);
    AccountEntries entries;

    qsizetype lineStart = 0;
    while (lineStart <= text.size() && !(entries.haveLogin && entries.havePassword)) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < text.size() && text[lineEnd] != u'\r' && text[lineEnd] != u'\n') ++lineEnd;
        const QStringView line = QStringView(text).mid(lineStart, lineEnd - lineStart);

        // Split at the first equals sign, so a value may hold more of them: "password=a=b" gives
        // "a=b".
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0) {
            const QStringView name = line.left(equals);
            const QString value = line.mid(equals + 1).toString();
            if (!entries.haveLogin && name.compare(u"login", Qt::CaseInsensitive) == 0) {
                entries.account.login = value;
                entries.haveLogin = true;
            } else if (!entries.havePassword && name.compare(u"password", Qt::CaseInsensitive) == 0) {
                entries.account.password = value;
                entries.havePassword = true;
            }
        }

        // Must come before the step to the next line, which reads text[lineEnd]. In
        // "login=a\r\npassword=b" the first lineEnd is 7 and the next line starts at 9.
        if (lineEnd >= text.size()) break;
        // CR LF is one line end; a lone CR or LF is one too.
        lineStart =
            lineEnd + ((text[lineEnd] == u'\r' && lineEnd + 1 < text.size() && text[lineEnd + 1] == u'\n') ? 2 : 1);
    }
    return entries;
}

}  // namespace

Account ParseAccountFile(const QByteArray& bytes) { return ReadEntries(bytes).account; }

QString AccountFilePath(const QString& folder)
{
    return QFileInfo(QDir(folder), QStringLiteral("account.txt")).absoluteFilePath();
}

// QSaveFile writes to a temporary file and commit() puts it in place, so a failure at any step
// leaves an earlier account.txt as it was.
Result<void> WriteAccountFile(const QString& folder, const Account& account)
{
    const QString path = AccountFilePath(folder);
    QSaveFile file(path);
    // Both values go in with one arg() call, so a "%2" inside the login is not taken for the
    // password's place.
    const QByteArray text = QStringLiteral("login=%1\npassword=%2\n").arg(account.login, account.password).toUtf8();
    // The permissions are narrowed to the owner before commit(), so the new content does not
    // appear under its final name with wider ones.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(text) == text.size()
                         && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && file.commit();
    if (!written) {
        // Taken before the message is put together, as further calls could change the last error.
        const int code = LastFileErrorCode();
        return FileFailed(QStringLiteral("Не удалось записать %1: %2")
                              .arg(QDir::toNativeSeparators(path), WithPlainWords(file.errorString(), code)));
    }
    return {};
}

// The fallback account is used only when the file does not exist. A file that cannot be read, or
// lacks a line, leaves the values empty and adds a note.
AccountReading ReadAccountFile(const QString& folder, const std::optional<Account>& whenMissing)
{
    const QString path = AccountFilePath(folder);
    const QString shownPath = QDir::toNativeSeparators(path);
    AccountReading reading;
    QFile file(path);
    if (!file.exists()) {
        reading.notes.append(QStringLiteral("Файл account.txt не найден: ") + shownPath);
        if (whenMissing) {
            reading.account = *whenMissing;
            reading.notes.append(QStringLiteral("Входим с учётной записью по умолчанию: ") + whenMissing->login);
        }
        return reading;
    }
    // Not opened (a folder of that name, no permission) or not read: the file's error says why.
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    // After a read error, whatever bytes did arrive are dropped, so half a file is never parsed as
    // an account.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        reading.notes.append(
            QStringLiteral("Не удалось прочитать account.txt: %1: %2").arg(shownPath, file.errorString()));
        return reading;
    }

    const AccountEntries entries = ReadEntries(bytes);
    reading.account = entries.account;
    // The flags tell a missing line from an empty value: "login=" adds no note.
    if (!entries.haveLogin) reading.notes.append(QStringLiteral("В файле account.txt нет строки login=..."));
    if (!entries.havePassword) reading.notes.append(QStringLiteral("В файле account.txt нет строки password=..."));
    return reading;
}

}  // namespace kadrum
