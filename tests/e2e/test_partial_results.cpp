// Nothing collected is lost: the rows of a stopped or failed run stay in the partial results file,
// and a later run goes on from it without loading a card twice. (A stop mid-walk: test_harvest.cpp.)
#include "files/results_file.h"
#include "harvest_fixture.h"
#include "log_texts.h"
#include "page_builder.h"
#include "qt_printers.h"
#include "workbook_reader.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using kadrum::demo::BoardRequest;
using kadrum::demo::DemoBoard;
using kadrum::demo::OwnAnswer;
using kadrum::pages::DemoVacancy;

namespace {

// The partial file of a HarvestRun (its clock stands at 2026-12-15 10:00:00).
const QString kPartialName = HarvestRun::PartialFileName();
const QString kResultsName = HarvestRun::ResultsFileName();

QString CardAddress(const DemoBoard& board, const DemoVacancy& vacancy)
{
    return QString::fromStdString(board.BaseUrl()) + vacancy.path;
}

TEST(PartialResults, ARunThatEndsNormallyLeavesOnlyItsResults)
{
    DemoBoard board;
    HarvestRun run(board);
    ASSERT_EQ(run.Run(), kadrum::kExitOk);
    EXPECT_EQ(run.Files(QStringLiteral("*.csv")), QStringList{kResultsName});
    EXPECT_FALSE(run.LogLines().join(u'\n').contains(QStringLiteral("Собранные до остановки")));
}

TEST(PartialResults, AStopBeforeAnyRowLeavesNothing)
{
    DemoBoard board;
    board.Script().Set(board.Site().Catalogue()[0].path.toStdString(),
                       {kadrum::demo::SlowAnswer(std::chrono::milliseconds(1000))});
    HarvestRun run(board);
    ASSERT_EQ(run.Run([&](kadrum::CliHarvest& harvest, const QStringList& log) {
        if (!log.filter(QStringLiteral("Загружаем вакансию: ")).isEmpty()) harvest.Stop();
    }),
              kadrum::kExitStopped);
    EXPECT_TRUE(run.Files(QStringLiteral("*.csv")).isEmpty());
    EXPECT_TRUE(run.LogLines().filter(QStringLiteral("Собранные до остановки")).isEmpty());
}

TEST(PartialResults, AResultsNameTakenByAFolderGivesTheNextNameAndNoPartialFile)
{
    DemoBoard board;
    HarvestRun run(board);
    // A folder where the results file should go: the results take the next free name.
    ASSERT_TRUE(QDir(run.Folder()).mkdir(kResultsName));
    ASSERT_EQ(run.Run(), kadrum::kExitOk);

    const QString next = QStringLiteral("results-20261215100000-2.csv");
    EXPECT_EQ(run.ReadFile(next), ExpectedResultsFile(ExpectedRows(board, board.Site().Catalogue())));
    EXPECT_TRUE(run.LogLines().contains(QStringLiteral("Сохраняем данные в файл Excel: ") + next))
        << run.LogLines().join(u'\n').toStdString();
    EXPECT_TRUE(run.LogLines().filter(QStringLiteral("Ошибка: ERROR_")).isEmpty());
    EXPECT_TRUE(run.Files(kPartialName).isEmpty());
}

// The walk of the demo search: page 1 of its cards, then pages 2 and 3. The stop comes while page
// 2 is asked for, between two cards, so the second run loads every other card once.
TEST(PartialResults, ResumingAfterAStopGivesEveryRowOnceInOrder)
{
    DemoBoard board;
    const QList<DemoVacancy> catalogue = board.Site().Catalogue();
    const qsizetype firstPage = board.Site().Limit();
    auto slowPageTwo = std::make_shared<bool>(true);
    board.Script().Set("/vakansii/direktor.html", {[slowPageTwo](const BoardRequest& r, const OwnAnswer& own) {
                           if (*slowPageTwo && r.target.ends_with("&page=2")) {
                               *slowPageTwo = false;
                               return kadrum::demo::SlowAnswer(std::chrono::milliseconds(1500))(r, own);
                           }
                           return own();
                       }},
                       kadrum::demo::BoardScript::WhenUsedUp::RepeatLast);

    HarvestRun stopped(board);
    ASSERT_EQ(stopped.Run([&](kadrum::CliHarvest& harvest, const QStringList& log) {
        if (!log.filter(QRegularExpression(QStringLiteral("^Загружаем страницу списка: .*&page=2$"))).isEmpty())
            harvest.Stop();
    }),
              kadrum::kExitStopped);
    ASSERT_EQ(stopped.ReadFile(kPartialName), ExpectedResultsFile(ExpectedRows(board, catalogue.first(firstPage))));

    // The partial file as a spreadsheet opens it: the header and every row, cell for cell.
    Sheet sheet;
    ASSERT_NO_FATAL_FAILURE(ReadCsvThroughLibreOffice(QDir(stopped.Folder()).filePath(kPartialName), sheet));
    const QList<QStringList> expected =
        QList<QStringList>{kadrum::ResultsHeader()} + ExpectedRows(board, catalogue.first(firstPage));
    ASSERT_EQ(sheet.RowCount(), expected.size());
    for (qsizetype r = 0; r < expected.size(); ++r) {
        for (int c = 0; c < expected[r].size(); ++c) {
            if (expected[r][c].isEmpty()) {
                EXPECT_TRUE(sheet.Empty(int(r), c)) << r << "," << c;
            } else {
                EXPECT_EQ(sheet.Value(int(r), c).toString(), expected[r][c]) << r << "," << c;
            }
        }
    }

    HarvestRun resumed(board);
    resumed.options.resumeFile = QDir(stopped.Folder()).filePath(kPartialName);
    ASSERT_EQ(resumed.Run(), kadrum::kExitOk);

    EXPECT_EQ(resumed.ReadFile(kResultsName), ExpectedResultsFile(ExpectedRows(board, catalogue)));
    EXPECT_TRUE(resumed.Files(QStringLiteral("partial-*")).isEmpty());
    const QStringList log = resumed.LogLines();
    for (qsizetype i = 0; i < catalogue.size(); ++i) {
        const QString address = CardAddress(board, catalogue[i]);
        const bool before = i < firstPage;
        EXPECT_EQ(log.count(QStringLiteral("Уже собрано: ") + address), before ? 1 : 0) << i;
        EXPECT_EQ(log.count(QStringLiteral("Загружаем вакансию: ") + address), before ? 0 : 1) << i;
    }
    for (const auto& [path, count] : CardRequests(board)) EXPECT_EQ(count, 1) << path;
}

}  // namespace
