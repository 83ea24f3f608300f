// The daily harvest: kadrum-cli --only-new every morning into the same folder. However a run ends,
// the next morning's run of the same search delivers the vacancies it did not, so that across the
// results files every vacancy is delivered exactly once and none is only ever in a partial file.
#include "cli_harvest.h"
#include "demo_board.h"
#include "files/results_reader.h"
#include "files/vacancy_history.h"
#include "page_builder.h"
#include "run/search_list.h"

#include "qt_printers.h"
#include "result_value.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <functional>
#include <map>

using namespace kadrum::demo;

namespace {

constexpr int kVacancies = 40;
const QString kCardLine = QStringLiteral("Загружаем вакансию: ");

// A folder with the demo account, its output folder `out`, and the board of the search.
class DailyHarvest : public ::testing::Test {
protected:
    DailyHarvest()
    {
        BoardOptions options;
        options.vacancies = kVacancies;
        options.limit = 10;
        board_ = std::make_unique<DemoBoard>(options);
        QFile account(folder_.filePath(QStringLiteral("account.txt")));
        EXPECT_TRUE(account.open(QIODevice::WriteOnly));
        account.write("login=demo@example.org\r\npassword=demo\r\n");
        QDir(folder_.path()).mkpath(QStringLiteral("out"));
    }

    QString Out() const { return folder_.filePath(QStringLiteral("out")); }

    QString CardUrl(int index) const
    {
        return QString::fromStdString(board_->BaseUrl()) + board_->Site().Catalogue().at(index).path;
    }

    // Starts kadrum-cli with `arguments` after the board's own; `environment` as the process's.
    void Start(QProcess& process, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        process.setWorkingDirectory(folder_.path());
        process.setProcessEnvironment(environment);
        process.setProgram(QStringLiteral(KADRUM_CLI_PATH));
        process.setArguments(QStringList{QStringLiteral("--site"), QString::fromStdString(board_->BaseUrl()),
                                         QStringLiteral("--ca-file"), QString::fromStdString(board_->CaFile()),
                                         QStringLiteral("--retry-pause"), QStringLiteral("0"),
                                         QStringLiteral("--out-dir"), Out()}
                             + arguments);
        process.start();
        ASSERT_TRUE(process.waitForStarted());
    }

    // The morning's run of the search, to its end: its exit status (-1 when it did not exit by itself
    // in time) and its output.
    int RunToTheEnd(QString& output, const QStringList& arguments = {})
    {
        QProcess process;
        Start(process, arguments + QStringList{QStringLiteral("--only-new"), QString::fromStdString(board_->SearchUrl())});
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        output = QString::fromUtf8(process.readAllStandardOutput());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // How many results files (results-*.csv in the output folder) hold each card's row.
    std::map<QString, int> Deliveries() const
    {
        std::map<QString, int> deliveries;
        for (const QString& name : QDir(Out()).entryList({QStringLiteral("results-*.csv")}, QDir::Files)) {
            for (const kadrum::VacancyRow& row :
                 kadrum::test::ValueOf(kadrum::ReadResultsFile(QDir(Out()).filePath(name))))
                ++deliveries[row.cardUrl];
        }
        return deliveries;
    }

    QTemporaryDir folder_;
    std::unique_ptr<DemoBoard> board_;
};

// What happens to the first run: the board's script, and what is done once `loaded` cards are asked for.
struct Ending {
    const char* name;
    std::function<void(DemoBoard&)> script;
    int loaded;
    std::function<void(QProcess&, const QString& out)> whenLoaded;
    int exitCode;          // -1: killed
    const char* runsWord;  // how --runs names the ending; empty: the history went with its folder
};

TEST_F(DailyHarvest, EveryWayARunEndsIsMadeGoodByTheNextMorning)
{
    const ScriptStep slowCard = SlowAnswer(std::chrono::milliseconds(40));
    const auto slowCards = [slowCard](DemoBoard& board) {
        for (const auto& vacancy : board.Site().Catalogue())
            board.Script().Set(vacancy.path.toStdString(), {slowCard}, BoardScript::WhenUsedUp::RepeatLast);
    };
    const auto signal = [](int number) {
        return [number](QProcess& process, const QString&) { ::kill(pid_t(process.processId()), number); };
    };
    const Ending endings[] = {
        {"killed", slowCards, 15, signal(SIGKILL), -1, "не завершён"},
        {"stopped by SIGTERM", slowCards, 15, signal(SIGTERM), kadrum::kExitStopped, "остановлен"},
        {"the board keeps ending the session",
         [](DemoBoard& board) {
             const ScriptStep endSession = [&board](const BoardRequest& request, const OwnAnswer& own) {
                 board.Site().EndSessions();
                 return StatusAnswer(401)(request, own);
             };
             board.Script().Set(board.Site().Catalogue().at(14).path.toStdString(), {endSession},
                                BoardScript::WhenUsedUp::RepeatLast);
         },
         0, {}, kadrum::kExitRefused, "вход отклонён"},
        {"a card given up",
         [](DemoBoard& board) {
             board.Script().Set(board.Site().Catalogue().at(19).path.toStdString(), {StatusAnswer(500)},
                                BoardScript::WhenUsedUp::RepeatLast);
         },
         0, {}, kadrum::kExitGaps, "с пропусками"},
        // The output folder becomes a file before the last card, and neither the documents folder nor
        // the temporary one takes a file: the rows, the partial file and the history go with it.
        {"rows written nowhere",
         [](DemoBoard& board) {
             board.Script().Set(board.Site().Catalogue().last().path.toStdString(),
                                {SlowAnswer(std::chrono::milliseconds(700))});
         },
         kVacancies - 1,
         [this](QProcess&, const QString&) {
             ASSERT_TRUE(QDir(Out()).removeRecursively());
             QFile blocker(Out());
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         },
         kadrum::kExitNotSaved, ""},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        QFile::remove(Out());
        ASSERT_TRUE(QDir(Out()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(Out()));
        board_->Script().Clear();
        ending.script(*board_);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString blocked = folder_.filePath(QStringLiteral("blocked"));
        QFile(blocked).open(QIODevice::WriteOnly);
        environment.insert(QStringLiteral("HOME"), blocked);
        environment.insert(QStringLiteral("TMPDIR"), QDir(blocked).filePath(QStringLiteral("tmp")));
        QProcess first;
        Start(first, {QStringLiteral("--only-new"), QString::fromStdString(board_->SearchUrl())}, environment);
        QString firstOut;
        if (ending.whenLoaded) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (firstOut.count(kCardLine) < ending.loaded && first.state() == QProcess::Running
                   && std::chrono::steady_clock::now() < deadline) {
                first.waitForReadyRead(20);
                firstOut += QString::fromUtf8(first.readAllStandardOutput());
            }
            ASSERT_GE(firstOut.count(kCardLine), ending.loaded) << firstOut.toStdString();
            ending.whenLoaded(first, firstOut);
        }
        ASSERT_TRUE(first.waitForFinished(60000));
        firstOut += QString::fromUtf8(first.readAllStandardOutput());
        const int firstCode = first.exitStatus() == QProcess::NormalExit ? first.exitCode() : -1;
        ASSERT_EQ(firstCode, ending.exitCode) << firstOut.toStdString();

        // The next morning, started by the daily schedule, on a board that answers well, in the
        // folder as it was left.
        QFile::remove(Out());
        ASSERT_TRUE(QDir().mkpath(Out()));
        board_->Script().Clear();
        QString nextOut;
        ASSERT_EQ(RunToTheEnd(nextOut, {QStringLiteral("--scheduled")}), kadrum::kExitOk) << nextOut.toStdString();
        const bool partialLeft = *ending.runsWord != '\0';
        EXPECT_EQ(nextOut.contains(QStringLiteral("Остался файл прерванного сбора этих поисков: ")), partialLeft)
            << nextOut.toStdString();

        const std::map<QString, int> deliveries = Deliveries();
        for (int card = 0; card < kVacancies; ++card)
            EXPECT_EQ(deliveries.count(CardUrl(card)) ? deliveries.at(CardUrl(card)) : 0, 1) << "card " << card;
        EXPECT_EQ(deliveries.size(), std::size_t(kVacancies));

        // A third morning finds nothing new, says so, and writes no file.
        QString thirdOut;
        ASSERT_EQ(RunToTheEnd(thirdOut), kadrum::kExitOk) << thirdOut.toStdString();
        EXPECT_TRUE(thirdOut.contains(QStringLiteral(": Новых вакансий нет\n"))) << thirdOut.toStdString();
        EXPECT_TRUE(thirdOut.contains(QStringLiteral(": Уже известных вакансий: %1\n").arg(kVacancies)));
        EXPECT_EQ(Deliveries(), deliveries);

        // The runs, newest first: the third and the second finished, then the first as it ended.
        QString listing;
        QProcess runs;
        Start(runs, {QStringLiteral("--runs")});
        ASSERT_TRUE(runs.waitForFinished(30000));
        EXPECT_EQ(runs.exitCode(), kadrum::kExitOk);
        listing = QString::fromUtf8(runs.readAllStandardOutput());
        const QStringList lines = listing.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), partialLeft ? 4 : 3) << listing.toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("начало\tконец\tитог\t")));
        const QStringList third = lines[1].split(u'\t');
        ASSERT_EQ(third.size(), 9) << lines[1].toStdString();
        EXPECT_EQ(third[2], QStringLiteral("готово"));
        EXPECT_EQ(third[3], QStringLiteral("0"));
        EXPECT_EQ(third[5], QStringLiteral("-"));
        EXPECT_EQ(third[7], kadrum::MakeSearchList({QString::fromStdString(board_->SearchUrl())},
                                                   QString::fromStdString(board_->BaseUrl()))
                                .searches.value(0));
        EXPECT_EQ(third[8], QStringLiteral("нет"));
        EXPECT_EQ(lines[2].split(u'\t').value(2), QStringLiteral("готово"));
        EXPECT_EQ(lines[2].split(u'\t').value(8), QStringLiteral("да")) << "the second morning's run was the schedule's";
        if (partialLeft) {
            const QStringList firstRun = lines[3].split(u'\t');
            EXPECT_EQ(firstRun.value(2), QString::fromUtf8(ending.runsWord));
            EXPECT_EQ(firstRun.value(1) == QStringLiteral("-"), ending.exitCode == -1);
            EXPECT_TRUE(firstRun.value(6).contains(QStringLiteral("partial-results-"))) << lines[3].toStdString();
        }
        const QList<kadrum::RecordedRun> recorded = kadrum::test::ValueOf(
            kadrum::VacancyHistory::ReadRuns(QDir(Out()).filePath(kadrum::kHistoryFileName.toString()), 3));
        ASSERT_GE(recorded.size(), 2);
        EXPECT_FALSE(recorded[0].scheduled);
        EXPECT_TRUE(recorded[1].scheduled) << "the second morning's run was the schedule's";
    }
}

}  // namespace
