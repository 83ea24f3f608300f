#pragma once

#include "board/account.h"
#include "board/search_paging.h"
#include "board/vacancy_row.h"
#include "files/vacancy_history.h"
#include "net/http_settings.h"

#include <QDateTime>
#include <QDir>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace kadrum {

// Everything a run takes besides the address field: where the board is, how to trust it, where the
// files go, and the clocks (replaceable in tests).
struct RunOptions {
    QString siteBaseAddress = kDefaultSiteBaseAddress;
    HttpSettings http;
    int retryPauseMs = 30000;                       // how long an error report pauses the run
    QString outputFolder;                           // results and log files
    bool logsFullPaths = false;                     // the log names files by whole path (the window)
    QString accountFolder = QDir::currentPath();    // where account.txt is looked up
    std::optional<Account> accountWhenFileMissing;  // the demo board's own; never over a file that exists
    std::function<QDateTime()> localClock = [] { return QDateTime::currentDateTime(); };
    std::function<std::int64_t()> uptimeMs;  // empty: the system's uptime
    QList<VacancyRow> resumedRows;           // rows of an earlier harvest: first rows, cards not loaded again
    QString resumedFrom;                     // the file they were read from
    bool namesLeftoverFiles = false;         // partial files of earlier runs of the searches are named at the start
    QString historyFile;                     // the history of collected cards; empty: HistoryPath()'s default
    bool onlyNew = false;                    // cards the history knows are not loaded at all
    bool scheduled = false;                  // the daily schedule started the run (the history keeps it)

    // The history file: the one chosen, or kadrum-history.sqlite in the output folder.
    QString HistoryPath() const
    {
        return historyFile.isEmpty() ? QDir(outputFolder).absoluteFilePath(kHistoryFileName.toString()) : historyFile;
    }
};

}  // namespace kadrum
