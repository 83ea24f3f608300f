// Runs driven from the window against the demo board: START, Enter in the field, пауза, стоп and
// the resume timer.
#include "text/cp1251.h"
#include "gui_test_support.h"
#include "qt_printers.h"
#include "startup_checks.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace kadrum {
namespace {

using namespace std::chrono_literals;
using test::CountLogLines;
using test::DemoRun;
using test::LogLines;
using test::WaitForLogLine;

const QString kStarting = QStringLiteral("Начинаем работу.");
const QString kFinished = QStringLiteral("Работа завершена");
const QString kCollected = QStringLiteral("Сбор данных завершен");
const QString kPauseOn = QStringLiteral("Включаем паузу");
const QString kPauseOff = QStringLiteral("Отключаем паузу, продолжаем работу");
const QString kStopping = QStringLiteral("Останавливаем работу");
const QString kErrorPause = QStringLiteral("Включаем паузу на 30 секунд");
const QString kLoadingCard = QStringLiteral(": Загружаем вакансию: ");

int CountLinesWith(const MainWindow& form, const QString& part)
{
    const QStringList lines = LogLines(form);
    return int(std::count_if(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(part); }));
}

void ExpectIdleControls(const MainWindow& form)
{
    EXPECT_TRUE(form.UrlEdit->isEnabled());
    EXPECT_TRUE(form.StartButton->isEnabled());
    EXPECT_EQ(form.CurrentScraper(), nullptr);
}

// The results file holds the header and a row for every card of the board.
void ExpectResultsOfWholeBoard(DemoRun& run)
{
    const QStringList files = run.ResultsFiles();
    ASSERT_EQ(files.size(), 1);
    const QString path = QDir(run.OutputFolder()).absoluteFilePath(files.first());
    EXPECT_EQ(run.Recorded().openedFiles, QStringList{path});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = DecodeCp1251(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("\"Карточка вакансии\";\"Название вакансии\""))) << text.left(80).toStdString();
    for (const pages::DemoVacancy& vacancy : run.Board().Site().Catalogue()) {
        EXPECT_TRUE(text.contains(vacancy.path)) << vacancy.path.toStdString();
    }
}

TEST(MainWindowRun, StartWithoutSchemeMarkWritesTheHintAndCreatesNoWorker)
{
    test::RecordedServices recorded;
    RunOptions options;
    options.siteBaseAddress = QStringLiteral("https://board.example");
    MainWindow form(options, test::RecordingServices(recorded));
    form.show();
    QCoreApplication::processEvents();
    QStringList expected{kGreeting};
    for (const char* address : {"", "www.kadrum.ru/vakansii/direktor.html", "https:/board.example/vakansii/", "  "}) {
        SCOPED_TRACE(address);
        form.UrlEdit->setText(QString::fromUtf8(address));
        QTest::mouseClick(form.StartButton, Qt::LeftButton);
        expected << QStringLiteral("Задайте ссылку на страницу со списком вакансий!")
                 << QStringLiteral("Пример: https://board.example/vakansii/direktor.html");
        EXPECT_EQ(LogLines(form), expected) << "the log is not cleared and the hint has no date-time";
        EXPECT_EQ(form.CurrentScraper(), nullptr);
    }
}

TEST(MainWindowRun, ClickingStartHarvestsTheBoardAndEndsIdle)
{
    DemoRun run(0, demo::BoardOptions{});  // the board's full demo search: two pages of 20
    run.Show();
    QTest::mouseClick(run.Form().StartButton, Qt::LeftButton);
    EXPECT_NE(run.Form().CurrentScraper(), nullptr);
    ASSERT_TRUE(run.WaitUntilIdle());

    const MainWindow& form = run.Form();
    const QStringList lines = LogLines(form);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral(": ") + kStarting)) << "the greeting is cleared away";
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral(": ") + kFinished));
    EXPECT_EQ(CountLogLines(form, kCollected), 1);
    EXPECT_EQ(CountLinesWith(form, kLoadingCard), run.Board().Site().Catalogue().size());
    ExpectIdleControls(form);
    ExpectResultsOfWholeBoard(run);
    EXPECT_EQ(run.LogFiles().size(), 1);
    EXPECT_EQ(form.StagesProgressBar->State().Maximum(), CountLinesWith(form, QStringLiteral(": Загружаем страницу списка: ")));
    EXPECT_EQ(form.StagesProgressBar->State().Position(), 0) << "the run ends with empty bars";
    EXPECT_EQ(form.ProgressBar->State().Position(), 0);

    // Set KADRUM_WINDOW_SCREENSHOT to a .png path to keep a picture of the window as it ends a run.
    const QString screenshot = qEnvironmentVariable("KADRUM_WINDOW_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        EXPECT_TRUE(run.Form().grab().save(screenshot)) << screenshot.toStdString();
    }
}

TEST(MainWindowRun, AnyAddressWithSchemeMarkStartsARun)
{
    DemoRun run;
    run.Show();
    run.Form().UrlEdit->setText(QStringLiteral("ftp://somewhere/else"));
    run.Form().StartButtonClick();
    EXPECT_NE(run.Form().CurrentScraper(), nullptr);
    ASSERT_TRUE(WaitForLogLine(run.Form(), kStarting));
    run.Form().StopButtonClick();
    ASSERT_TRUE(run.WaitUntilIdle());
    ExpectIdleControls(run.Form());
}

TEST(MainWindowRun, EnterInTheFieldActsAsStart)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        DemoRun run;
        run.Show();
        QTest::keyClick(run.Form().UrlEdit, key);
        EXPECT_NE(run.Form().CurrentScraper(), nullptr);
        ASSERT_TRUE(run.WaitUntilIdle());
        ExpectResultsOfWholeBoard(run);
    }
}

TEST(MainWindowRun, OtherKeysInTheFieldAreLeftToIt)
{
    DemoRun run;
    run.Show();
    const QString before = run.Form().UrlEdit->text();
    run.Form().UrlEdit->end(false);
    QTest::keyClicks(run.Form().UrlEdit, QStringLiteral("&x=1"));
    EXPECT_EQ(run.Form().UrlEdit->text(), before + QStringLiteral("&x=1"));
    EXPECT_EQ(run.Form().CurrentScraper(), nullptr);
}

// пауза, стоп and the timer with no worker, or with one whose run has ended: nothing happens.
TEST(MainWindowRun, ControlsDoNothingWithoutARunningWorker)
{
    DemoRun run;
    run.Show();
    MainWindow& form = run.Form();
    const auto expectNothingHappens = [&](const char* when) {
        SCOPED_TRACE(when);
        const QString log = form.LogText();
        QTest::mouseClick(form.PauseButton, Qt::LeftButton);
        QTest::mouseClick(form.StopButton, Qt::LeftButton);
        form.ResumeTimer->start(0);
        QTest::qWait(50);
        EXPECT_EQ(form.LogText(), log);
        EXPECT_FALSE(form.ResumeTimer->isActive()) << "a firing disables the timer";
        EXPECT_EQ(form.CurrentScraper(), nullptr);
    };
    expectNothingHappens("before the first run");
    form.StartButtonClick();
    ASSERT_TRUE(run.WaitUntilIdle());
    expectNothingHappens("after the run");
}

class MainWindowSlowRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        run_.ScriptAllCards(demo::SlowAnswer(150ms));
        run_.Show();
        Form().StartButtonClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return CountLinesWith(Form(), kLoadingCard) > 0; }, 20000));
    }
    MainWindow& Form() { return run_.Form(); }

    DemoRun run_;
};

TEST_F(MainWindowSlowRun, PauseHoldsTheRunUntilPressedAgain)
{
    EXPECT_FALSE(Form().UrlEdit->isEnabled()) << "input is off while the run goes";
    EXPECT_FALSE(Form().StartButton->isEnabled());

    QTest::mouseClick(Form().PauseButton, Qt::LeftButton);
    EXPECT_EQ(CountLogLines(Form(), kPauseOn), 1);
    ASSERT_NE(Form().CurrentScraper(), nullptr);
    EXPECT_TRUE(Form().CurrentScraper()->IsPaused());
    QTest::qWait(300);  // a hand-off already asked for may still run
    const QString held = Form().LogText();
    QTest::qWait(600);
    EXPECT_EQ(Form().LogText(), held) << "a paused run makes no progress";

    QTest::mouseClick(Form().PauseButton, Qt::LeftButton);
    EXPECT_EQ(CountLogLines(Form(), kPauseOff), 1);
    ASSERT_TRUE(run_.WaitUntilIdle());
    ExpectResultsOfWholeBoard(run_);
}

TEST_F(MainWindowSlowRun, StopEndsTheRunWithoutResults)
{
    const int pages = Form().StagesProgressBar->State().Maximum();
    const int cardsOnPage = Form().ProgressBar->State().Maximum();
    QTest::mouseClick(Form().StopButton, Qt::LeftButton);
    EXPECT_EQ(Form().ProgressBar->State().Position(), 0) << "стоп empties the bars at once";
    EXPECT_EQ(Form().StagesProgressBar->State().Position(), 0);
    EXPECT_EQ(Form().StagesProgressBar->State().Maximum(), pages);
    EXPECT_EQ(Form().ProgressBar->State().Maximum(), cardsOnPage);

    ASSERT_TRUE(run_.WaitUntilIdle());
    EXPECT_EQ(CountLogLines(Form(), kStopping), 1);
    EXPECT_EQ(CountLogLines(Form(), kCollected), 0);
    EXPECT_TRUE(LogLines(Form()).last().endsWith(QStringLiteral(": ") + kFinished));
    EXPECT_TRUE(run_.ResultsFiles().isEmpty());
    EXPECT_EQ(run_.LogFiles().size(), 1);
    ExpectIdleControls(Form());
}

TEST_F(MainWindowSlowRun, StopOnAPausedRunEndsItWithoutAResumeLine)
{
    QTest::mouseClick(Form().PauseButton, Qt::LeftButton);
    QTest::mouseClick(Form().StopButton, Qt::LeftButton);
    ASSERT_TRUE(run_.WaitUntilIdle());
    EXPECT_EQ(CountLogLines(Form(), kPauseOn), 1);
    EXPECT_EQ(CountLogLines(Form(), kStopping), 1);
    EXPECT_EQ(CountLogLines(Form(), kPauseOff), 0);
    EXPECT_TRUE(run_.ResultsFiles().isEmpty());
    ExpectIdleControls(Form());
}

// The first card answers 500 once: the error report pauses the run and arms the timer.
class MainWindowErrorPause : public ::testing::Test {
protected:
    void StartWithOneFailingCard(int retryPauseMs)
    {
        run_ = std::make_unique<DemoRun>(retryPauseMs);
        const QString firstCard = run_->Board().Site().Catalogue().first().path;
        run_->Board().Script().Set(firstCard.toStdString(), {demo::StatusAnswer(500)});
        run_->Show();
        Form().StartButtonClick();
        ASSERT_TRUE(WaitForLogLine(Form(), kErrorPause));
    }
    MainWindow& Form() { return run_->Form(); }
    int LineIndex(const QString& text)
    {
        const QStringList lines = LogLines(Form());
        const auto found = std::find_if(lines.begin(), lines.end(), [&](const QString& line) { return line.endsWith(": " + text); });
        return found == lines.end() ? -1 : int(found - lines.begin());
    }

    std::unique_ptr<DemoRun> run_;
};

TEST_F(MainWindowErrorPause, TheTimerEndsThePauseAndTheRunGoesOn)
{
    StartWithOneFailingCard(200);
    EXPECT_EQ(CountLinesWith(Form(), QStringLiteral(": Ошибка: ERROR_")), 1);
    ASSERT_TRUE(run_->WaitUntilIdle());
    EXPECT_EQ(CountLogLines(Form(), kPauseOff), 1);
    EXPECT_LT(LineIndex(kErrorPause), LineIndex(kPauseOff));
    EXPECT_FALSE(Form().ResumeTimer->isActive());
    ExpectResultsOfWholeBoard(*run_);
}

TEST_F(MainWindowErrorPause, TheTimerResumesARunThatTheUserPausedAgain)
{
    StartWithOneFailingCard(1500);
    QTest::mouseClick(Form().PauseButton, Qt::LeftButton);  // resumes
    QTest::mouseClick(Form().PauseButton, Qt::LeftButton);  // and pauses again
    EXPECT_EQ(CountLogLines(Form(), kPauseOff), 1);
    EXPECT_EQ(CountLogLines(Form(), kPauseOn), 1);
    ASSERT_TRUE(run_->WaitUntilIdle());
    EXPECT_EQ(CountLogLines(Form(), kPauseOff), 2) << "the timer's own resume line";
    ExpectResultsOfWholeBoard(*run_);
}

}  // namespace
}  // namespace kadrum
