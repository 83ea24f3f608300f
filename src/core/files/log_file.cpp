/*
 * Names the log file after the uptime and writes a whole log in one go, encoded before it is
 * written.
 */
#include "files/log_file.h"

#include "files/file_failure.h"
#include "files/results_file.h"
#include "text/cp1251.h"

#include <QFile>

namespace kadrum {

QString LogFileName(std::int64_t uptimeMs)
{
    // Uptimes past 31 bits turn negative: 2147483648 gives "log--2147483648.txt".
    return QString::asprintf("log-%d.txt", static_cast<std::int32_t>(static_cast<std::uint32_t>(uptimeMs)));
}

Result<void> SaveLogFile(const QString& path, const QStringList& lines)
{
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return FileFailed(FileError(QStringLiteral("Не удалось создать файл"), file));
    }
    const QByteArray bytes = EncodeCp1251(text);
    // The flush brings out a failed write here, where it can still be reported, rather than when
    // the file closes.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        return FileFailed(FileError(QStringLiteral("Ошибка записи в файл"), file));
    }
    return {};
}

}  // namespace kadrum
