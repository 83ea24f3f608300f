#include "files/partial_results.h"

#include "files/results_file.h"
#include "text/cp1251.h"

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
    : folder_(folder), fileName_(PartialResultsFileName(runStart))
{
}

bool PartialResultsFile::Exists() const { return file_ && QFileInfo::exists(file_->Path()); }

QString PartialResultsFile::FileName() const { return file_ ? file_->FileName() : fileName_; }

void PartialResultsFile::Append(const VacancyRow& row)
{
    const QByteArray line = FileLine(ResultsFields(row));
    if (file_) {
        file_->AppendWhole(line);
    } else {
        // Made with its first row in one write: a failure leaves no file without a row.
        auto file = std::make_unique<NewFile>(folder_, fileName_);
        QByteArray opening = FileLine(ResultsHeader());
        for (const VacancyRow& first : firstRows_) opening += FileLine(ResultsFields(first));
        file->AppendWhole(opening + line);
        file_ = std::move(file);
        rowCount_ = firstRows_.size();
    }
    ++rowCount_;
}

void PartialResultsFile::Remove()
{
    if (file_) file_->Remove();
}

}  // namespace kadrum
