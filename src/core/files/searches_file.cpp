/*
 * Reads the whole file, decodes it in one go, then splits it into lines and keeps those that hold
 * an address. Each check returns its own message as soon as it fails, so a list that is returned
 * has at least one entry.
 */
#include "files/searches_file.h"

#include "files/file_failure.h"
#include "files/results_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace kadrum {

Result<QStringList> ReadSearchesFile(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path)) return FileFailed(QStringLiteral("Файл %1 не найден").arg(shown));
    if (QFileInfo(path).isDir())
        return FileFailed(QStringLiteral("Не удалось прочитать файл %1: это папка").arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileFailed(FileError(QStringLiteral("Не удалось прочитать файл"), file));

    // The decoder passes over a byte order mark, as Notepad writes one.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(file.readAll());
    if (utf8.hasError()) return FileFailed(QStringLiteral("Файл %1 не в кодировке UTF-8").arg(shown));

    // "\r\n" comes first in the pattern so that a Windows line end counts as one break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList addresses;
    for (const QString& line : text.split(lineBreak)) {
        // Trimming comes before the "#" test, so an indented note is skipped too; a "#" further
        // along stays part of the address.
        const QString address = line.trimmed();
        if (!address.isEmpty() && !address.startsWith(u'#')) addresses.append(address);
    }
    if (addresses.isEmpty()) return FileFailed(QStringLiteral("В файле %1 нет ни одного адреса поиска").arg(shown));
    return addresses;
}

}  // namespace kadrum
