#pragma once

#include "run/front_end.h"
#include "run/run_log.h"

#include <QIODevice>
#include <QStringList>

namespace kadrum {

// The run's front end on a terminal: the run log goes to `out` as UTF-8, a line a line; a one-line
// progress display (pages, vacancies, the pause) goes to `progress` when that is a terminal.
class ConsoleFrontEnd : public FrontEnd {
public:
    ConsoleFrontEnd(QStringList addresses, QIODevice& out, QIODevice* progress, bool openResults);

    // Prints every entry `log` gets from now on.
    void FollowLog(const RunLog& log);

    QStringList Addresses() const override { return addresses_; }
    bool OpensResultsFiles() const override { return openResults_; }
    // The bars and the pause on the progress line, the results files written, opening the last.
    void Show(const RunEvent& event) override;

    // The results files the run wrote: the CSV, then the workbook.
    QStringList SavedFiles() const { return savedFiles_; }
    // Ends the progress display's line so that what follows starts on a fresh line.
    void FinishProgress();

private:
    void Print(const LogEntry& entry);
    void DrawProgress();
    void OpenResultsFile(const QString& path);

    QStringList addresses_;
    QIODevice& out_;
    QIODevice* progress_;
    bool openResults_;
    ProgressBarState vacancyBar_;
    ProgressBarState pageBar_;
    PauseState pause_;
    bool progressShown_ = false;
    QStringList savedFiles_;
};

}  // namespace kadrum
