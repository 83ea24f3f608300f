#pragma once

#include "board/vacancy_row.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>

namespace kadrum {

// "partial-results-YYYYMMDDhhmmss.csv" for the run that started at that local time.
QString PartialResultsFileName(const QDateTime& runStart);

// The rows of a run kept on disk as they come, so that a stop, a closed window, a killed program or
// a crash loses none of them: a results file of its own (same header, code page and quoting), each
// row written whole and flushed, so that the file is valid after every row. It is made with the
// first row; a run that collects nothing leaves no file.
class PartialResultsFile {
public:
    PartialResultsFile(const QString& folder, const QDateTime& runStart);

    // Rows that open the file ahead of the collected ones (those of a resumed harvest). They are
    // written with the first collected row.
    void SetFirstRows(const QList<VacancyRow>& rows) { firstRows_ = rows; }
    // Throws ScrapeError naming the file when it cannot be made or written.
    void Append(const VacancyRow& row);

    bool Exists() const { return file_.isOpen(); }
    QString FileName() const;
    qsizetype RowCount() const { return rowCount_; }
    // The run ended with its results file: the partial one is no longer needed.
    void Remove();

private:
    void Write(const QByteArray& bytes);

    QList<VacancyRow> firstRows_;
    QFile file_;
    qsizetype rowCount_ = 0;
};

}  // namespace kadrum
