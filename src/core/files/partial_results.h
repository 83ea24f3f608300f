#pragma once

#include "board/vacancy_row.h"
#include "files/new_file.h"
#include "system/failure.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kadrum {

// "partial-results-YYYYMMDDhhmmss.csv" for the run that started at that local time.
QString PartialResultsFileName(const QDateTime& runStart);
// The run's start read back from such a name, also one numbered as a new file
// ("partial-results-YYYYMMDDhhmmss-2.csv"); nothing for any other name.
std::optional<QDateTime> PartialResultsRunStart(const QString& fileName);

// The rows of a run kept on disk as they come, so that a stop, a closed window, a killed program or
// a crash loses none of them: a results file of its own (same header, code page and quoting), each
// row written whole and flushed, so that the file is valid after every row. It is made with the
// first row, as a new file ("partial-results-…-2.csv" when another run took the name); a run that
// collects nothing leaves no file.
class PartialResultsFile {
public:
    PartialResultsFile(const QString& folder, const QDateTime& runStart);

    // Rows that open the file ahead of the collected ones (those of a resumed harvest). They are
    // written with the first collected row.
    void SetFirstRows(const QList<VacancyRow>& rows) { firstRows_ = rows; }
    // Fails naming the file and the system's reason when it cannot be made or written; a row that
    // fails is cut off again, so the file keeps whole rows only.
    Result<void> Append(const VacancyRow& row);

    // Whether the file is on the disk.
    bool Exists() const;
    // The name really written (before the first row, the name it is to have).
    QString FileName() const;
    // The same name in its folder.
    QString Path() const;
    // The whole rows the file holds.
    qsizetype RowCount() const { return rowCount_; }
    // The run ended with its results file: the partial one is no longer needed.
    void Remove();

private:
    QString folder_;
    QString fileName_;
    QList<VacancyRow> firstRows_;
    std::unique_ptr<NewFile> file_;
    qsizetype rowCount_ = 0;
};

}  // namespace kadrum
