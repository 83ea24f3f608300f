// Ten kadrum-cli at once, as an office of recruiters harvesting each morning, sharing one history on
// a PostgreSQL server (a cluster of the test's own): 1,000 cards each, half of them shared by all.
// Every card is recorded once, every run ends 0, and the next --only-new run loads nothing. The
// time taken and the most connections the server held are printed for the record.
#include "demo_board.h"
#include "history_places.h"
#include "page_builder.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <array>
#include <atomic>
#include <iostream>
#include <thread>

#ifdef KADRUM_TEST_WITH_POSTGRESQL
using kadrum::demo::BoardOptions;
using kadrum::demo::DemoBoard;

namespace {

constexpr int kRuns = 10;
constexpr int kShared = 500;  // cards 0..499 are in every search
constexpr int kOwn = 500;     // then each search's own

QString SearchPath(int run) { return QStringLiteral("/vakansii/s%1.html").arg(run); }

// kadrum-cli in a folder of its own holding the demo account.
class CliRun {
public:
    CliRun()
    {
        QFile account(folder_.filePath(QStringLiteral("account.txt")));
        if (account.open(QIODevice::WriteOnly)) account.write("login=demo@example.org\r\npassword=demo\r\n");
        process_.setWorkingDirectory(folder_.path());
        process_.setProgram(QStringLiteral(KADRUM_CLI_PATH));
        process_.setProcessChannelMode(QProcess::MergedChannels);
    }
    void Start(const DemoBoard& board, const QString& history, int run)
    {
        process_.setArguments({QStringLiteral("--history"), history, QStringLiteral("--only-new"), QStringLiteral("--site"),
                               QString::fromStdString(board.BaseUrl()), QStringLiteral("--ca-file"),
                               QString::fromStdString(board.CaFile()), QStringLiteral("--out-dir"), folder_.path(),
                               QString::fromStdString(board.BaseUrl()) + SearchPath(run)});
        process_.start();
    }
    int Finish()
    {
        if (!process_.waitForFinished(600000)) {
            process_.kill();
            process_.waitForFinished();
            return -1;
        }
        output_ = QString::fromUtf8(process_.readAll());
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    const QString& Output() const { return output_; }

private:
    QTemporaryDir folder_;
    QProcess process_;
    QString output_;
};

TEST(SharedHistory, TenProgramsAtOnceRecordEveryCardOnceAndTheNextRunLoadsNothing)
{
    kadrum::test::OwnCluster cluster;
    kadrum::test::ServerPlace place(cluster.Server());
    if (const QString missing = place.Missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    BoardOptions options;
    options.vacancies = kShared + kRuns * kOwn;
    options.limit = 50;
    for (int run = 0; run < kRuns; ++run) {
        QList<int> cards;
        for (int i = 0; i < kShared; ++i) {
            cards.append(i);
            cards.append(kShared + run * kOwn + i);  // the shared and the own alternate
        }
        options.searches[SearchPath(run).toStdString()] = cards;
    }
    DemoBoard board(options);

    std::atomic<bool> running = true;
    std::atomic<int> mostConnections = 0;
    std::thread watcher([&] {
        while (running) {
            const int now = kadrum::test::IntegerOnServer(
                place.Address(), QStringLiteral("SELECT count(*) - 1 FROM pg_stat_activity WHERE backend_type = 'client backend'"));
            if (now > mostConnections) mostConnections = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    QElapsedTimer took;
    took.start();
    std::array<CliRun, kRuns> runs;
    for (int run = 0; run < kRuns; ++run) runs[run].Start(board, place.Address(), run);
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(runs[run].Finish(), 0) << runs[run].Output().toStdString();
    }
    const qint64 ms = took.elapsed();
    running = false;
    watcher.join();
    std::cout << "ten runs of 1000 cards (500 shared): " << ms << " ms; at most " << mostConnections
              << " connections to the server at once" << std::endl;
    RecordProperty("milliseconds", int(ms));
    RecordProperty("most_connections", mostConnections.load());

    const int cards = kShared + kRuns * kOwn;
    EXPECT_EQ(place.IntegerOn(QStringLiteral("SELECT count(*) FROM vacancies")), cards);
    EXPECT_EQ(place.IntegerOn(QStringLiteral("SELECT count(DISTINCT card_url) FROM vacancies")), cards);
    EXPECT_EQ(place.IntegerOn(QStringLiteral("SELECT count(*) FROM deliveries")), cards);
    EXPECT_EQ(place.IntegerOn(QStringLiteral("SELECT count(*) FROM runs WHERE ending = 'finished'")), kRuns);

    for (int run : {0, kRuns - 1}) {
        SCOPED_TRACE(run);
        CliRun again;
        again.Start(board, place.Address(), run);
        ASSERT_EQ(again.Finish(), 0) << again.Output().toStdString();
        EXPECT_TRUE(again.Output().contains(QStringLiteral("Уже известных вакансий: 1000"))) << again.Output().toStdString();
        EXPECT_FALSE(again.Output().contains(QStringLiteral("Загружаем вакансию"))) << again.Output().toStdString();
    }
}

}  // namespace

#else

// Built without libpq: there is no server to share, and the run says so.
TEST(SharedHistory, NeedsABuildWithLibpq) { GTEST_SKIP() << "this build has no PostgreSQL store (libpq was not found)"; }

#endif
