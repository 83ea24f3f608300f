/*
 * Writes a run's log piece by piece into a NewFile, joining the lines of each call into one write
 * and going silent after the first failure.
 */
#include "files/log_file_writer.h"

#include "text/cp1251.h"

namespace kadrum {

Result<std::unique_ptr<LogFileWriter>> LogFileWriter::Make(const QString& folder, const QString& fileName)
{
    Result<std::unique_ptr<NewFile>> file = NewFile::Make(folder, fileName);
    if (!file) return std::move(file).Error();
    return std::unique_ptr<LogFileWriter>(new LogFileWriter(std::move(file).Value()));
}

Result<void> LogFileWriter::Append(const QStringList& lines)
{
    // Success here means only that the failure was already returned once.
    if (failed_) return {};
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    Result<void> written = file_->AppendWhole(EncodeCp1251(text));
    failed_ = !written;
    return written;
}

}  // namespace kadrum
