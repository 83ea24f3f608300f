#include "files/log_file_writer.h"

#include "text/cp1251.h"

namespace kadrum {

LogFileWriter::LogFileWriter(const QString& folder, const QString& fileName) : file_(folder, fileName) {}

QString LogFileWriter::Append(const QStringList& lines)
{
    if (failed_) return {};
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    try {
        file_.AppendWhole(EncodeCp1251(text));
    } catch (const ScrapeError& failure) {
        failed_ = true;
        return failure.message();
    }
    return {};
}

}  // namespace kadrum
