/*
 * Keeps a run's rows in a CSV file that grows with each collected row, and names such files so
 * that the run's start can be read back. The file is created by the first Append, together with
 * the header and any resumed rows; later calls add one line each.
 */
#include "files/partial_results.h"

#include "files/results_file.h"
#include "text/cp1251.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kadrum {
namespace {

QByteArray FileLine(const QStringList& fields) { return EncodeCp1251(CsvLine(fields)) + "\r\n"; }

}  // namespace

QString PartialResultsFileName(const QDateTime& runStart)
{
    return QStringLiteral("partial-") + ResultsFileName(runStart);
}

std::optional<QDateTime> PartialResultsRunStart(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^partial-results-(\\d{14})(-\\d+)?\\.csv$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch()) return std::nullopt;
    // Fourteen digits need not be a date: month 13 passes the pattern and is refused here.
    const QDateTime start = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMddhhmmss"));
    if (!start.isValid()) return std::nullopt;
    return start;
}

PartialResultsFile::PartialResultsFile(const QString& folder, const QDateTime& runStart)
    : folder_(folder), fileName_(PartialResultsFileName(runStart))
{
}

bool PartialResultsFile::Exists() const { return file_ && QFileInfo::exists(file_->Path()); }

// After Remove() the name is still known, while Exists() turns false.
QString PartialResultsFile::FileName() const { return file_ ? file_->FileName() : fileName_; }

QString PartialResultsFile::Path() const { return QDir(folder_).absoluteFilePath(FileName()); }

Result<void> PartialResultsFile::Append(const VacancyRow& row)
{
    const QByteArray line = FileLine(ResultsFields(row));
    if (file_) {
        if (Result<void> appended = file_->AppendWhole(line); !appended) return appended;
    } else {
        // Made with its first row in one write: a failure leaves no file without a row.
        Result<std::unique_ptr<NewFile>> file = NewFile::Make(folder_, fileName_);
        if (!file) return std::move(file).Error();
        QByteArray opening = FileLine(ResultsHeader());
        for (const VacancyRow& first : firstRows_) opening += FileLine(ResultsFields(first));
        // file_ is still unset here, so after a failure the next row starts again with a new file,
        // the header and the first rows.
        if (Result<void> appended = (*file)->AppendWhole(opening + line); !appended) return appended;
        file_ = std::move(file).Value();
        // With three resumed rows the count becomes 3 here and 4 after the increment below.
        rowCount_ = firstRows_.size();
    }
    ++rowCount_;
    return {};
}

void PartialResultsFile::Remove()
{
    if (file_) file_->Remove();
}

}  // namespace kadrum
