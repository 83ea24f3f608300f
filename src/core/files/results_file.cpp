#include "files/results_file.h"

#include "text/cp1251.h"
#include "text/scrape_error.h"

#include <QFile>

#include <time.h>

namespace kadrum {
namespace {

constexpr qsizetype kBufferSize = 1024;

// Collects bytes and hands them to the device only in full 1024-byte blocks, and once at the end.
class BufferedWriter {
public:
    explicit BufferedWriter(QIODevice& out) : out_(out) { buffer_.reserve(kBufferSize); }

    void Write(QByteArrayView bytes)
    {
        while (!bytes.isEmpty()) {
            const qsizetype room = kBufferSize - buffer_.size();
            const QByteArrayView part = bytes.first(std::min(room, bytes.size()));
            buffer_.append(part);
            bytes = bytes.sliced(part.size());
            if (buffer_.size() == kBufferSize) Flush();
        }
    }
    void Flush()
    {
        if (buffer_.isEmpty()) return;
        if (out_.write(buffer_) != buffer_.size()) {
            throw ScrapeError(QStringLiteral("Ошибка записи в файл: %1").arg(out_.errorString()));
        }
        buffer_.clear();
    }

private:
    QIODevice& out_;
    QByteArray buffer_;
};

QString FileError(const QString& what, const QFileDevice& file)
{
    return QStringLiteral("%1 %2: %3").arg(what, file.fileName(), file.errorString());
}

}  // namespace

QString ResultsFileName(const QDateTime& localTime)
{
    const QDate d = localTime.date();
    const QTime t = localTime.time();
    return QString::asprintf("results-%.4d%.2d%.2d%.2d%.2d%.2d.csv", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second());
}

QString WorkbookFileName(const QString& resultsFileName)
{
    const QString csv = QStringLiteral(".csv");
    if (!resultsFileName.endsWith(csv, Qt::CaseInsensitive)) return resultsFileName + QStringLiteral(".xlsx");
    return resultsFileName.chopped(csv.size()) + QStringLiteral(".xlsx");
}

const QStringList& ResultsHeader()
{
    static const QStringList header = {
        QStringLiteral("Карточка вакансии"), QStringLiteral("Название вакансии"), QStringLiteral("Название компании"),
        QStringLiteral("Долж. обязанности"), QStringLiteral("Зарплата"), QStringLiteral("ФИО"), QStringLiteral("Телефон"),
    };
    return header;
}

QStringList ResultsFields(const VacancyRow& row)
{
    return {row.cardUrl, row.vacName, row.firmName, row.duty, row.salary, row.fio, row.phone};
}

QString LogFileName(std::int64_t uptimeMs)
{
    return QString::asprintf("log-%d.txt", static_cast<std::int32_t>(static_cast<std::uint32_t>(uptimeMs)));
}

std::int64_t SystemUptimeMs()
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

QString CsvLine(const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) line += u';';
        line += u'"';
        QString value = fields[i];
        line += value.replace(u'"', QStringLiteral("\"\""));
        line += u'"';
    }
    return line;
}

void WriteResults(QIODevice& out, const ResultsTable& table)
{
    BufferedWriter writer(out);
    const QByteArray lineEnd("\r\n");
    writer.Write(EncodeCp1251(CsvLine(ResultsHeader())));
    writer.Write(lineEnd);
    for (qsizetype i = 0; i < table.RowCount(); ++i) {
        writer.Write(EncodeCp1251(CsvLine(table.Row(i))));
        writer.Write(lineEnd);
    }
    writer.Flush();
}

void WriteResultsFile(const QString& path, const ResultsTable& table)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw ScrapeError(FileError(QStringLiteral("Не удалось создать файл"), file));
    }
    try {
        WriteResults(file, table);
    } catch (const ScrapeError&) {
        throw ScrapeError(FileError(QStringLiteral("Ошибка записи в файл"), file));
    }
    if (!file.flush()) throw ScrapeError(FileError(QStringLiteral("Ошибка записи в файл"), file));
    file.close();
}

void SaveLogFile(const QString& path, const QString& logText)
{
    QString text = logText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', QStringLiteral("\r\n"));
    if (!text.isEmpty()) text += QStringLiteral("\r\n");

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw ScrapeError(FileError(QStringLiteral("Не удалось создать файл"), file));
    }
    const QByteArray bytes = EncodeCp1251(text);
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        throw ScrapeError(FileError(QStringLiteral("Ошибка записи в файл"), file));
    }
}

}  // namespace kadrum
