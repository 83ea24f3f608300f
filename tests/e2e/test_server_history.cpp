// Whole runs sharing a history on a PostgreSQL server (a cluster of the test's own), which is
// restarted while a run collects: the run goes on, its cards are recorded and delivered once the
// server is back, and the next --only-new run loads nothing.
#include "files/vacancy_history.h"
#include "harvest_fixture.h"
#include "history_places.h"
#include "qt_printers.h"
#include "result_value.h"

#include <gtest/gtest.h>

#ifdef KADRUM_TEST_WITH_POSTGRESQL
using kadrum::demo::BoardOptions;
using kadrum::demo::DemoBoard;

namespace {

const QString kResultsName = HarvestRun::ResultsFileName();

TEST(ServerHistory, ARunWhoseServerRestartsGoesOnAndDeliversEveryCardOnce)
{
    kadrum::test::OwnCluster cluster;
    kadrum::test::ServerPlace place(cluster.Server());
    if (const QString missing = place.Missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    BoardOptions options;
    options.vacancies = 40;
    options.limit = 10;
    DemoBoard board(options);
    // The cards come slowly enough for the restart to fall in the middle of the walk.
    for (const auto& vacancy : board.Site().Catalogue())
        board.Script().Set(vacancy.path.toStdString(), {kadrum::demo::SlowAnswer(std::chrono::milliseconds(100))});

    HarvestRun run(board);
    run.options.historyFile = place.Address();
    run.options.onlyNew = true;
    bool restarted = false;
    ASSERT_EQ(run.Run(
                  [&](kadrum::CliHarvest&, const QStringList& log) {
                      if (restarted || log.filter(QStringLiteral("Загружаем вакансию: ")).size() < 5) return;
                      restarted = true;
                      ASSERT_TRUE(cluster.Down());
                      ASSERT_TRUE(cluster.Up());
                  },
                  120000),
              kadrum::kExitOk);
    ASSERT_TRUE(restarted);
    const QStringList log = run.LogLines();
    EXPECT_TRUE(log.filter(QStringLiteral("сбор идёт без истории")).isEmpty()) << log.join(u'\n').toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("; собранные вакансии запишутся в историю, когда связь вернётся")).size(), 1)
        << "the server lost, named once: " << log.join(u'\n').toStdString();
    EXPECT_EQ(run.ReadFile(kResultsName), ExpectedResultsFile(ExpectedRows(board, board.Site().Catalogue())));
    EXPECT_EQ(place.IntegerOn(QStringLiteral("SELECT count(*) FROM vacancies")), 40);
    EXPECT_EQ(place.IntegerOn(QStringLiteral("SELECT count(*) FROM deliveries")), 40);
    EXPECT_EQ(place.IntegerOn(QStringLiteral("SELECT collected FROM runs")), 40);

    HarvestRun next(board);
    next.options.historyFile = place.Address();
    next.options.onlyNew = true;
    const std::size_t asked = CardRequests(board).size();
    ASSERT_EQ(next.Run(), kadrum::kExitOk);
    EXPECT_EQ(CardRequests(board).size(), asked) << "no card loaded again";
    EXPECT_TRUE(next.LogLines().contains(QStringLiteral("Уже известных вакансий: 40"))) << next.LogLines().join(u'\n').toStdString();
}

}  // namespace

#else

// Built without libpq: there is no server to share, and the run says so.
TEST(ServerHistory, NeedsABuildWithLibpq) { GTEST_SKIP() << "this build has no PostgreSQL store (libpq was not found)"; }

#endif
