#include "run/card_walk_phase.h"

#include "board/board_client.h"
#include "board/search_paging.h"
#include "run/card_read_ahead.h"
#include "run/card_reader.h"
#include "run/phase_steps.h"
#include "run/run_history.h"

#include <QDir>
#include <QScopeGuard>

namespace kadrum {
namespace {

// The first of `links` from `from` on that is not a resumed card; empty when none is.
QString NextCardToLoad(const RunContext& run, const QStringList& links, qsizetype from)
{
    for (qsizetype i = from; i < links.size(); ++i)
        if (!run.walk.collectedCards.contains(links[i])) return links[i];
    return {};
}

// A result page or a card into `page`: the one read ahead when it is that one, else asked for now.
Result<void> ReadPage(RunContext& run, CardReadAhead& readAhead, const QString& url, PageBytes& page)
{
    if (std::optional<Result<void>> readAheadPage = readAhead.Take(url, page)) return *std::move(readAheadPage);
    return run.board.ReadPage(url, page);
}

// The row goes to the partial results file too, and once it is there to the history; a file that
// fails is reported once.
void KeepRow(RunContext& run, const VacancyRow& row)
{
    if (run.walk.partialFailed) return;
    if (const Result<void> kept = run.walk.partial.Append(row); !kept) {
        // The run goes on with its rows in memory; the results file still gets them all.
        run.walk.partialFailed = true;
        run.channel.Log(QStringLiteral("Не удалось сохранять собранные данные по ходу работы: ")
                        + kept.Error().message);
        return;
    }
    run.channel.KeepsRowsIn(run.walk.partial.FileName());
    RecordInHistory(run, row);
}

// The next card: the vacancy bar one step on and its log line.
void StepVacancyBar(RunContext& run, const QString& line)
{
    ++run.walk.vacancyBar.position;
    run.channel.StepVacancyBar(run.walk.vacancyBar, line);
}

// The cards of one result page; `page` is the buffer they are read into. While the last card is
// read, the next result page (when there is one) is asked for.
PhaseEnd WalkCards(RunContext& run, const QStringList& links, const QString& nextPageAddress, PageBytes& page,
                   CardReadAhead& readAhead, CardReader& reader)
{
    run.walk.vacancyBar = {0, int(links.size())};
    run.channel.ShowVacancyBar(run.walk.vacancyBar);

    for (qsizetype i = 0; i < links.size(); ++i) {
        const QString& link = links[i];
        if (run.walk.collectedCards.contains(link)) {
            StepVacancyBar(run, QStringLiteral("Уже собрано: ") + link);
            continue;
        }
        StepVacancyBar(run, QStringLiteral("Загружаем вакансию: ") + link);
        const StepEnd loaded = TryFiveTimes(
            run,
            [&]() -> Result<PhaseEnd> {
                if (Result<void> read = ReadPage(run, readAhead, link, page); !read) return std::move(read).Error();
                if (run.channel.ShouldStop()) return PhaseEnd::Stopped;
                // The next card of this page is asked for while this one is read, or after the
                // last one the next result page.
                if (const QString next = NextCardToLoad(run, links, i + 1); !next.isEmpty()) {
                    readAhead.Start(next);
                } else if (!nextPageAddress.isEmpty()) {
                    readAhead.Start(nextPageAddress);
                }
                Result<VacancyRow> row = reader.Read(page, link, run.walk.contactIds, readAhead);
                if (!row) return std::move(row).Error();
                run.walk.rows.append(std::move(row).Value());
                return PhaseEnd::Done;
            },
            [&readAhead] { readAhead.Forget(); });
        if (loaded == StepEnd::Stopped) return PhaseEnd::Stopped;
        if (loaded == StepEnd::Refused) return PhaseEnd::Refused;
        if (loaded == StepEnd::Done) {
            run.signIn.lostSessionsInRow = 0;
            KeepRow(run, run.walk.rows.last());
        } else {
            ++run.walk.givenUpCards;
            run.channel.Log(QStringLiteral("Пропускаем вакансию после 5 попыток: ") + link);
        }
        run.channel.ShowCounts(run.Counts());
    }
    return PhaseEnd::Done;
}

}  // namespace

void ReportGaps(const RunContext& run)
{
    if (!run.HasGaps()) return;
    run.channel.Log(QStringLiteral("Не удалось загрузить: %1 вакансий, %2 страниц списка")
                        .arg(run.walk.givenUpCards)
                        .arg(run.walk.givenUpPages));
    if (run.walk.partial.Exists() && !run.walk.partialFailed) {
        const QString partialPath = QDir(run.options.outputFolder).absoluteFilePath(run.walk.partial.FileName());
        run.channel.Log(QStringLiteral("Чтобы догрузить их, запустите сбор снова с --resume ")
                        + QDir::toNativeSeparators(partialPath));
    } else {
        // No row was kept on disk: there is nothing to go on from, the searches are run again whole.
        run.channel.Log(QStringLiteral("Чтобы догрузить их, запустите сбор снова"));
    }
}

PhaseEnd CardWalkPhase(RunContext& run, const QStringList& pages)
{
    run.history.knownCards = 0;
    run.history.knownFromOtherSearches = 0;
    run.walk.pageBar = {0, int(pages.size())};
    run.channel.ShowPageBar(run.walk.pageBar);

    PageBytes page;  // one page at a time, result page or card; its buffer is reused throughout
    CardReader reader;
    CardReadAhead readAhead(run.board);
    run.channel.ReceiveWhileWaiting(&readAhead);
    const auto forget = qScopeGuard([&run] { run.channel.ReceiveWhileWaiting(nullptr); });
    for (qsizetype index = 0; index < pages.size(); ++index) {
        const QString& pageAddress = pages[index];
        ++run.walk.pageBar.position;
        run.channel.ShowPageBar(run.walk.pageBar);
        run.channel.ShowCounts(run.Counts());
        run.channel.Log(QStringLiteral("Загружаем страницу списка: ") + pageAddress);

        // After five failures the page counts as one without vacancies (the page is emptied first).
        const StepEnd listed = TryFiveTimes(run, [&]() -> Result<PhaseEnd> {
            if (Result<void> read = ReadPage(run, readAhead, pageAddress, page); !read) return std::move(read).Error();
            return run.channel.ShouldStop() ? PhaseEnd::Stopped : PhaseEnd::Done;
        });
        if (listed == StepEnd::Stopped) return PhaseEnd::Stopped;
        if (listed == StepEnd::Refused) return PhaseEnd::Refused;
        if (listed == StepEnd::GivenUp) {
            ++run.walk.givenUpPages;
            run.channel.Log(QStringLiteral("Пропускаем страницу списка после 5 попыток: ") + pageAddress);
            run.channel.ShowCounts(run.Counts());
        }

        const QString nextPageAddress = index + 1 < pages.size() ? pages[index + 1] : QString();
        const PhaseEnd cards = WalkCards(run, CardsToWalk(run, CutVacancyLinks(page, run.options.siteBaseAddress)),
                                         nextPageAddress, page, readAhead, reader);
        if (cards != PhaseEnd::Done) return cards;
    }
    ReportKnownCards(run);
    return PhaseEnd::Done;
}

}  // namespace kadrum
