#include "files/account_file.h"

#include "text/cp1251.h"
#include "text/scrape_error.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace kadrum {
namespace {

QString DecodeAccountText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF")) return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    return DecodeCp1251(bytes);
}

}  // namespace

Account ParseAccountFile(const QByteArray& bytes)
{
    const QString text = DecodeAccountText(bytes);
    Account account;
    bool haveLogin = false;
    bool havePassword = false;

    qsizetype lineStart = 0;
    while (lineStart <= text.size() && !(haveLogin && havePassword)) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < text.size() && text[lineEnd] != u'\r' && text[lineEnd] != u'\n') ++lineEnd;
        const QStringView line = QStringView(text).mid(lineStart, lineEnd - lineStart);

        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0) {
            const QStringView name = line.left(equals);
            const QString value = line.mid(equals + 1).toString();
            if (!haveLogin && name.compare(u"login", Qt::CaseInsensitive) == 0) {
                account.login = value;
                haveLogin = true;
            } else if (!havePassword && name.compare(u"password", Qt::CaseInsensitive) == 0) {
                account.password = value;
                havePassword = true;
            }
        }

        if (lineEnd >= text.size()) break;
        // CR LF is one line end; a lone CR or LF is one too.
        lineStart = lineEnd + ((text[lineEnd] == u'\r' && lineEnd + 1 < text.size() && text[lineEnd + 1] == u'\n') ? 2 : 1);
    }
    return account;
}

Account ReadAccountFile(const QString& folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("account.txt")));
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly)) {
        throw ScrapeError(QStringLiteral("Не удалось открыть файл %1: %2").arg(file.fileName(), file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw ScrapeError(QStringLiteral("Не удалось прочитать файл %1: %2").arg(file.fileName(), file.errorString()));
    }
    return ParseAccountFile(bytes);
}

}  // namespace kadrum
