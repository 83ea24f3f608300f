#include "files/partial_results.h"

#include "files/results_file.h"
#include "text/cp1251.h"
#include "text/scrape_error.h"

#include <QDir>
#include <QFileInfo>

namespace kadrum {
namespace {

QByteArray FileLine(const QStringList& fields) { return EncodeCp1251(CsvLine(fields)) + "\r\n"; }

}  // namespace

QString PartialResultsFileName(const QDateTime& runStart)
{
    return QStringLiteral("partial-") + ResultsFileName(runStart);
}

PartialResultsFile::PartialResultsFile(const QString& folder, const QDateTime& runStart)
    : file_(QDir(folder).absoluteFilePath(PartialResultsFileName(runStart)))
{
}

QString PartialResultsFile::FileName() const { return QFileInfo(file_.fileName()).fileName(); }

void PartialResultsFile::Append(const VacancyRow& row)
{
    if (!file_.isOpen()) {
        // Unbuffered: every write below reaches the system at once, a line in one piece.
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            throw FileFailure(FileError(QStringLiteral("Не удалось создать файл"), file_));
        QByteArray opening = FileLine(ResultsHeader());
        for (const VacancyRow& first : firstRows_) opening += FileLine(ResultsFields(first));
        Write(opening);
        rowCount_ = firstRows_.size();
    }
    Write(FileLine(ResultsFields(row)));
    ++rowCount_;
}

void PartialResultsFile::Write(const QByteArray& bytes)
{
    if (file_.write(bytes) != bytes.size() || !file_.flush())
        throw FileFailure(FileError(QStringLiteral("Ошибка записи в файл"), file_));
}

void PartialResultsFile::Remove()
{
    if (file_.isOpen()) file_.remove();
}

}  // namespace kadrum
