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

// The search walked now: set by the search phase, its first page read by the sign-in (the first
// search's) or the search phase, its vacancy count by the page count.
struct SearchWalked {
    QString address;
    qsizetype index = 0;  // among the run's searches, from 0
    QString firstPageText;
    int expectedVacancies = 0;  // as the search reports them; 0 before the page count
};

// What the card walk gathers over all the searches, and its bars.
struct CardWalkState {
    explicit CardWalkState(const RunOptions& options)
        : rows(options.resumedRows), partial(options.outputFolder, options.localClock())
    {
        for (const VacancyRow& row : rows) collectedCards.insert(row.cardUrl);
        partial.SetFirstRows(rows);
    }

    QList<VacancyRow> rows;        // the resumed rows first, then one a card loaded
    QSet<QString> collectedCards;  // cards of the resumed rows and of earlier searches: not loaded again
    QStringList contactIds;        // contacts seen so far, shared by the cards' extraction
    PartialResultsFile partial;    // the rows kept on disk as they come
    bool partialFailed = false;    // the partial file failed once: it is given up
    int givenUpCards = 0;          // cards and result pages whose five attempts all failed
    int givenUpPages = 0;
    BarCount pageBar;  // the result pages of the search walked now
    BarCount vacancyBar;
};

// The run in the history of collected cards: its recorder (null: no history usable), the run's
// number there, and the cards of the search walked now that --only-new passes over.
struct HistoryState {
    std::unique_ptr<HistoryRecorder> recorder;
    qint64 run = 0;
    int knownCards = 0;                // cards of this search delivered before, not loaded
    int knownFromOtherSearches = 0;    // of those, cards another search found first
    bool partialFileRecorded = false;  // the run's partial file is named in the history
};

// The sign-in's own count: the card walk sets it back to 0 at each card read.
struct SignInState {
    int lostSessionsInRow = 0;  // sessions the board ended since the last card read
};

// What the phases of one run share, on the worker's thread: the channel to the world, the board's
// client, what the run only reads (the options and its searches, chosen before it starts), and what
// each phase gathers, grouped by the phase that writes it.
struct RunContext {
    RunContext(RunChannel& runChannel, BoardClient& boardClient, const RunOptions& runOptions,
               const QStringList& chosenSearches)
        : channel(runChannel), board(boardClient), options(runOptions), searches(chosenSearches), walk(runOptions)
    {
        search.address = searches.first();
    }

    RunChannel& channel;
    BoardClient& board;
    const RunOptions& options;
    const QStringList searches;  // the board's searches made of the addresses given, refused ones left out

    SearchWalked search;
    CardWalkState walk;
    SignInState signIn;
    HistoryState history;
    bool rowsLost = false;  // set by saving: the results could be written in no folder
    QString resultsFile;    // set by saving: the results file written

    bool HasGaps() const { return walk.givenUpCards > 0 || walk.givenUpPages > 0; }
    RunCounts Counts() const
    {
        return {.collected = int(walk.rows.size()),
                .givenUpCards = walk.givenUpCards,
                .givenUpPages = walk.givenUpPages,
                .page = walk.pageBar.position,
                .pages = walk.pageBar.maximum,
                .expectedVacancies = search.expectedVacancies,
                .search = int(search.index) + 1,
                .searches = int(searches.size())};
    }
};

}  // namespace kadrum
