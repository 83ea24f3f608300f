/*
 * Turns vacancy rows into quoted, semicolon-separated text and writes it out, and derives the
 * names of the output files. WriteResultsFile opens the file and passes it to WriteResults, which
 * encodes one line at a time and feeds a block buffer. A device failure is remembered in that
 * buffer and reported only by its Finish, which has to be the last call.
 */
#include "files/results_file.h"

#include "files/file_failure.h"
#include "text/cp1251.h"

#include <QDir>
#include <QFile>

namespace kadrum {
namespace {

constexpr qsizetype kBufferSize = 1024;

// Collects bytes and hands them to the device only in full 1024-byte blocks, and once at the end.
// After the device refuses a block nothing more is handed to it.
class BufferedWriter {
public:
    explicit BufferedWriter(QIODevice& out) : out_(out) { buffer_.reserve(kBufferSize); }

    void Write(QByteArrayView bytes)
    {
        while (!bytes.isEmpty() && !failed_) {
            // Room is never zero here, because a full buffer is flushed at once. With 1000 bytes
            // held and 100 arriving, 24 complete the block and 76 stay for the next one.
            const qsizetype room = kBufferSize - buffer_.size();
            const QByteArrayView part = bytes.first(std::min(room, bytes.size()));
            buffer_.append(part);
            bytes = bytes.sliced(part.size());
            if (buffer_.size() == kBufferSize) Flush();
        }
    }
    bool Failed() const { return failed_; }
    // Hands over what is left; the device's reason when it refused any of the bytes.
    Result<void> Finish()
    {
        Flush();
        if (failed_) return FileFailed(QStringLiteral("Ошибка записи в файл: %1").arg(out_.errorString()));
        return {};
    }

private:
    void Flush()
    {
        if (buffer_.isEmpty() || failed_) return;
        // A short write counts as a refusal too, and the flag then stays set for good.
        failed_ = out_.write(buffer_) != buffer_.size();
        buffer_.clear();
    }

    QIODevice& out_;
    QByteArray buffer_;
    bool failed_ = false;
};

}  // namespace

QString FileError(const QString& what, const QFileDevice& file)
{
    return QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(file.fileName()), file.errorString());
}

QString ResultsFileName(const QDateTime& localTime)
{
    const QDate d = localTime.date();
    const QTime t = localTime.time();
    // Zero padding keeps the width fixed, so names sort by time: 5 March 2024, 09:07:03 gives
    // results-20240305090703.csv.
    return QString::asprintf("results-%.4d%.2d%.2d%.2d%.2d%.2d.csv", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second());
}

QString WorkbookFileName(const QString& resultsFileName)
{
    const QString csv = QStringLiteral(".csv");
    if (!resultsFileName.endsWith(csv, Qt::CaseInsensitive)) return resultsFileName + QStringLiteral(".xlsx");
    return resultsFileName.chopped(csv.size()) + QStringLiteral(".xlsx");
}

QString CsvLine(const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) line += u';';
        line += u'"';
        // A copy, since replace changes the string in place. The value a"b comes out as "a""b",
        // and an empty one as "".
        QString value = fields[i];
        line += value.replace(u'"', QStringLiteral("\"\""));
        line += u'"';
    }
    return line;
}

Result<void> WriteResults(QIODevice& out, const QList<VacancyRow>& rows)
{
    BufferedWriter writer(out);
    const QByteArray lineEnd("\r\n");
    writer.Write(EncodeCp1251(CsvLine(ResultsHeader())));
    writer.Write(lineEnd);
    for (const VacancyRow& row : rows) {
        // Spares encoding the remaining rows once the device has refused a block; Finish still
        // reports the failure.
        if (writer.Failed()) break;
        writer.Write(EncodeCp1251(CsvLine(ResultsFields(row))));
        writer.Write(lineEnd);
    }
    return writer.Finish();
}

Result<void> WriteResultsFile(const QString& path, const QList<VacancyRow>& rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return FileFailed(FileError(QStringLiteral("Не удалось создать файл"), file));
    }
    // QFile buffers as well, so a full disk may show only at flush, and close returns no result to
    // check.
    if (!WriteResults(file, rows) || !file.flush()) {
        return FileFailed(FileError(QStringLiteral("Ошибка записи в файл"), file));
    }
    file.close();
    return {};
}

}  // namespace kadrum
