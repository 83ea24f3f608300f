#pragma once

#include "cli_harvest.h"
#include "demo_board.h"
#include "page_builder.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// A whole kadrum-cli run against a demo board, in a temporary folder that holds account.txt and
// receives the results and log files.
class HarvestRun {
public:
    explicit HarvestRun(kadrum::demo::DemoBoard& board);

    // The command line of the run (site, CA, address and output already point at the board).
    kadrum::CommandLine options;
    int readTimeoutSeconds = 30;              // no command-line option: tests shorten it
    std::optional<qsizetype> maxAnswerBytes;  // no command-line option either: the session's own limit
    bool progressDisplay = false;             // give the run a progress display, as on a terminal

    // Every log line is stamped with this time (the run's clock is set to it).
    static QDateTime ClockTime();
    // The files a run names after that time.
    static QString ResultsFileName();  // results-20261215100000.csv
    static QString PartialFileName();  // partial-results-20261215100000.csv

    void WriteAccount(const QByteArray& bytes);
    void RemoveAccount();
    // Where the run looks for account.txt.
    QString AccountPath() const;
    // Runs to the end (at most `limitMs`); `whileRunning` is called every 10 ms with the log so
    // far and may stop the run. Returns the exit code.
    int Run(const std::function<void(kadrum::CliHarvest&, const QStringList& log)>& whileRunning = {},
            int limitMs = 60000);

    // The log as printed, each line's date-time text (that of ClockTime()) taken off.
    QStringList LogLines() const;
    // Each state the progress display drew, in order (an empty one where it cleared its line).
    QStringList ProgressStates() const;
    QStringList Files(const QString& pattern) const;
    QByteArray ReadFile(const QString& name) const;
    QString Folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QBuffer out_;
    QBuffer progress_;
};

// The rows the board's cards give, in this order (card addresses on this board, contacts shown).
QList<QStringList> ExpectedRows(const kadrum::demo::DemoBoard& board,
                                const QList<kadrum::pages::DemoVacancy>& vacancies);

// How often each card of the board was asked for, by its path.
std::map<std::string, int> CardRequests(kadrum::demo::DemoBoard& board);

// Expected file bytes of the results for these rows (header first), in code page 1251.
QByteArray ExpectedResultsFile(const QList<QStringList>& rows);
