#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace kadrum {

// How a run ended, as the history keeps it.
enum class RunEnding {
    Finished,          // every card collected, the results file written
    FinishedWithGaps,  // the results file written, some cards or result pages given up
    Stopped,           // стоп, a closed window, a signal: the rows are in the partial file only
    Refused,           // the board refused the sign-in
    NotSaved,          // the results file could be written in no folder
};

// One run as the history knows it.
struct RecordedRun {
    qint64 id = 0;
    QDateTime started;
    std::optional<QDateTime> ended;  // nothing: no end recorded (the run was killed, or runs now)
    QStringList searches;
    bool onlyNew = false;
    std::optional<RunEnding> ending;  // as `ended`
    int collected = 0;                // cards the run loaded and kept in its partial file
    int delivered = 0;                // rows in its results file, resumed ones too
    QString resultsFile;              // empty: none written
    QString partialFile;              // empty: none made
    bool scheduled = false;           // started by the daily schedule

    bool operator==(const RecordedRun&) const = default;
};

}  // namespace kadrum
