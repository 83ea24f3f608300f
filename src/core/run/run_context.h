#pragma once

#include "board/vacancy_row.h"
#include "files/partial_results.h"
#include "run/history_recorder.h"
#include "run/run_channel.h"
#include "run/run_counts.h"
#include "run/run_options.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace kadrum {

class BoardClient;

// How a phase of a run ended: its work done, or the run ends early.
enum class PhaseEnd {
    Done,
    Stopped,  // стоп, or the program is closing
    Refused,  // the board refused the sign-in
};

// What the phases of one run share, on the worker's thread: the channel to the world, the board's
// client, the options, and what the run has gathered so far.
struct RunContext {
    RunContext(RunChannel& runChannel, BoardClient& boardClient, const RunOptions& runOptions)
        : channel(runChannel), board(boardClient), options(runOptions), rows(runOptions.resumedRows),
          partial(runOptions.outputFolder, runOptions.localClock())
    {
        for (const VacancyRow& row : rows) collectedCards.insert(row.cardUrl);
        partial.SetFirstRows(rows);
    }

    RunChannel& channel;
    BoardClient& board;
    const RunOptions& options;

    QStringList searches;          // the board's searches made of the addresses given, refused ones left out
    QString searchAddress;         // the search walked now
    QString probePageText;         // its first page (the first search's asked for at sign-in); the page count reads it
    QList<VacancyRow> rows;        // the resumed rows first, then one a card loaded
    QSet<QString> collectedCards;  // cards of the resumed rows and of earlier searches: not loaded again
    QStringList contactIds;        // contacts seen so far, shared by the cards' extraction
    PartialResultsFile partial;    // the rows kept on disk as they come
    bool partialFailed = false;    // the partial file failed once: it is given up
    std::unique_ptr<HistoryRecorder> history;  // the cards collected by earlier runs; null: none usable
    int lostSessionsInRow = 0;                 // sessions the board ended since the last card read
    int givenUpCards = 0;                      // cards and result pages whose five attempts all failed
    int givenUpPages = 0;
    int expectedVacancies = 0;  // as the search reports them; 0 before the page count
    bool rowsLost = false;      // the results could be written in no folder
    BarCount pageBar;
    BarCount vacancyBar;

    bool HasGaps() const { return givenUpCards > 0 || givenUpPages > 0; }
    RunCounts Counts() const
    {
        return {.collected = int(rows.size()),
                .givenUpCards = givenUpCards,
                .givenUpPages = givenUpPages,
                .page = pageBar.position,
                .pages = pageBar.maximum,
                .expectedVacancies = expectedVacancies};
    }
};

}  // namespace kadrum
