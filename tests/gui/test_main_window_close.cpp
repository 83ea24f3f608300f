// Closing the window in the middle of a run: the run ends at once, quietly, and so does the
// program's event loop; no worker outlives its window.
#include "files/results_file.h"
#include "files/results_reader.h"
#include "gui_test_support.h"
#include "log_texts.h"
#include "qt_printers.h"
#include "result_value.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kadrum {
namespace {

using namespace std::chrono_literals;

QStringList threadWarnings;

void RecordThreadWarnings(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.contains(QStringLiteral("QThread"))) threadWarnings.append(message);
}

struct LoopEnd {
    int exitCode;
    qint64 elapsedMs;
};

// Runs the application's event loop the way main() does, closing the window once `closeWhen`
// holds (checked every 10 ms); a watchdog ends the loop with 99 after 15 s.
LoopEnd RunApplicationClosingWhen(MainWindow& form, const std::function<bool()>& closeWhen)
{
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!closeWhen()) return;
        closer.stop();
        EXPECT_FALSE(form.close()) << "a close during a run waits for the run to end";
    });
    closer.start(10);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(15000);

    QElapsedTimer clock;
    clock.start();
    const int exitCode = QApplication::exec();
    return {exitCode, clock.elapsed()};
}

bool HasLineWith(const MainWindow& form, const QString& part) { return form.LogText().contains(part); }

class MainWindowClose : public ::testing::Test {
protected:
    void SetUp() override
    {
        threadWarnings.clear();
        previousHandler_ = qInstallMessageHandler(RecordThreadWarnings);
    }
    void TearDown() override { qInstallMessageHandler(previousHandler_); }

    // The program ended promptly, the run made no more reports, and left no results file; its log
    // file holds the lines up to the close.
    static void ExpectClosedQuietly(test::DemoRun& run, const LoopEnd& end)
    {
        EXPECT_EQ(end.exitCode, 0) << "the event loop ends when the window has closed";
        EXPECT_LT(end.elapsedMs, 5000);
        EXPECT_FALSE(run.Form().isVisible());
        EXPECT_EQ(run.Form().CurrentWorker(), nullptr);
        EXPECT_FALSE(HasLineWith(run.Form(), QStringLiteral("Работа завершена")));
        EXPECT_TRUE(run.ResultsFiles().isEmpty());
        EXPECT_EQ(run.LogFiles().size(), 1);
        EXPECT_TRUE(threadWarnings.isEmpty()) << threadWarnings.join(u'\n').toStdString();
    }

    QtMessageHandler previousHandler_ = nullptr;
};

TEST_F(MainWindowClose, WhileACardTransferStalls)
{
    test::DemoRun run;
    run.ScriptAllCards(demo::StalledAnswer());
    run.Show();
    run.Form().Run().Start();
    const LoopEnd end = RunApplicationClosingWhen(
        run.Form(), [&] { return HasLineWith(run.Form(), QStringLiteral("Загружаем вакансию: ")); });
    ExpectClosedQuietly(run, end);
}

TEST_F(MainWindowClose, AfterSomeCardsKeepsTheirRowsInThePartialFile)
{
    test::DemoRun run;
    const QList<pages::DemoVacancy> catalogue = run.Board().Site().Catalogue();
    run.Board().Script().Set(catalogue[2].path.toStdString(), {demo::StalledAnswer()});
    run.Show();
    run.Form().Run().Start();
    const LoopEnd end = RunApplicationClosingWhen(run.Form(), [&] {
        return HasLineWith(
            run.Form(),
            QStringLiteral("Загружаем вакансию: %1%2").arg(run.Board().BaseUrl().c_str(), catalogue[2].path));
    });
    ExpectClosedQuietly(run, end);

    const QStringList partial =
        QDir(run.OutputFolder()).entryList({QStringLiteral("partial-results-*.csv")}, QDir::Files);
    ASSERT_EQ(partial.size(), 1);
    QFile file(QDir(run.OutputFolder()).filePath(partial[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<VacancyRow> rows = test::ValueOf(ParseResultsFile(file.readAll()));
    ASSERT_EQ(rows.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ResultsFields(rows[i]),
                  pages::ExpectedRowValues(catalogue[i],
                                           QString::fromStdString(run.Board().BaseUrl()) + catalogue[i].path, true));
    }
}

TEST_F(MainWindowClose, WhileTheRunIsHeldByAnErrorPause)
{
    test::DemoRun run(60000);
    run.Board().Script().Set(run.Board().Site().Catalogue().first().path.toStdString(), {demo::StatusAnswer(500)});
    run.Show();
    run.Form().Run().Start();
    const LoopEnd end =
        RunApplicationClosingWhen(run.Form(), [&] { return HasLineWith(run.Form(), test::kPauseOf60Seconds); });
    ExpectClosedQuietly(run, end);
}

// The window that asks before closing mid-run, its answer given by the test and the questions kept.
struct CloseAnswer {
    bool yes = false;
    QStringList questions;
};

test::DemoRun::FormFactory AskingForm(CloseAnswer& answer)
{
    return [&answer](RunOptions options, WindowServices services) {
        services.confirmCloseMidRun = [&answer](const QString& question) {
            answer.questions.append(question);
            return answer.yes;
        };
        return std::make_unique<MainWindow>(std::move(options), std::move(services));
    };
}

// Closing mid-run asks first, naming the partial file that holds the rows: Yes acts as стоп and
// closes once the run has ended with its log; No leaves the run going and the window open.
TEST_F(MainWindowClose, AsksFirstAndFollowsTheAnswer)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        CloseAnswer answer{yes, {}};
        test::DemoRun run(0, test::SmallBoard(), AskingForm(answer));
        const QList<pages::DemoVacancy> catalogue = run.Board().Site().Catalogue();
        run.Board().Script().Set(catalogue[2].path.toStdString(), {demo::SlowAnswer(300ms)});
        // The window closes first (it follows the run's end before this); one kept open ends the loop too.
        QObject::connect(&run.Form().Run(), &RunController::RunFinished, [] { QCoreApplication::exit(0); });
        run.Show();
        run.Form().Run().Start();
        const LoopEnd end = RunApplicationClosingWhen(run.Form(), [&] {
            return HasLineWith(
                run.Form(),
                QStringLiteral("Загружаем вакансию: %1%2").arg(run.Board().BaseUrl().c_str(), catalogue[2].path));
        });

        EXPECT_EQ(end.exitCode, 0);
        const QStringList partial =
            QDir(run.OutputFolder()).entryList({QStringLiteral("partial-results-*.csv")}, QDir::Files);
        if (yes) {
            ASSERT_EQ(partial.size(), 1);
            EXPECT_EQ(answer.questions,
                      QStringList{QStringLiteral("Остановить сбор и закрыть окно? Собранные данные останутся в файле ")
                                  + partial[0]});
            EXPECT_FALSE(run.Form().isVisible());
            EXPECT_TRUE(HasLineWith(run.Form(), QStringLiteral("Останавливаем работу")));
            EXPECT_TRUE(run.ResultsFiles().isEmpty());
        } else {
            EXPECT_EQ(answer.questions.size(), 1);
            EXPECT_TRUE(run.Form().isVisible());
            EXPECT_FALSE(HasLineWith(run.Form(), QStringLiteral("Останавливаем работу")));
            EXPECT_TRUE(partial.isEmpty()) << "the run went on to its results";
            EXPECT_EQ(run.ResultsFiles().size(), 1);
        }
        EXPECT_TRUE(HasLineWith(run.Form(), QStringLiteral("Работа завершена")));
        EXPECT_EQ(run.Form().CurrentWorker(), nullptr);
        EXPECT_EQ(run.LogFiles().size(), 1);
    }
}

TEST(CloseQuestion, EndsAfterTheQuestionWithoutAPartialFile)
{
    EXPECT_EQ(CloseQuestion(QString()), QStringLiteral("Остановить сбор и закрыть окно?"));
}

// A close made from inside a hand-off (here the vacancy bar's move), while the worker waits for it.
class ClosingInsideAHandOff : public MainWindow {
public:
    using MainWindow::MainWindow;
    void Show(const RunEvent& event) override
    {
        MainWindow::Show(event);
        const auto* step = std::get_if<report::CardStep>(&event);
        const auto* bar = std::get_if<report::VacancyBar>(&event);
        const int position = step ? step->bar.position : (bar ? bar->bar.position : -1);
        if (position == 2 && !closeTried) {
            closeTried = true;
            closedAtOnce = close();
        }
    }
    bool closeTried = false;
    bool closedAtOnce = false;
};

TEST_F(MainWindowClose, InsideAHandOff)
{
    test::DemoRun run(0, test::SmallBoard(), [](RunOptions options, WindowServices services) {
        return std::make_unique<ClosingInsideAHandOff>(std::move(options), std::move(services));
    });
    auto& form = static_cast<ClosingInsideAHandOff&>(run.Form());
    run.Show();
    form.Run().Start();
    const LoopEnd end = RunApplicationClosingWhen(form, [] { return false; });
    EXPECT_TRUE(form.closeTried);
    EXPECT_FALSE(form.closedAtOnce);
    ExpectClosedQuietly(run, end);
}

}  // namespace
}  // namespace kadrum
