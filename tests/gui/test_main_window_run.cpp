// Runs driven from the window against the demo board: START, Enter in the field, пауза, стоп and
// the resume timer.
#include "gui_test_support.h"
#include "log_texts.h"
#include "qt_printers.h"
#include "startup_checks.h"
#include "text/cp1251.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kadrum {
namespace {

using namespace std::chrono_literals;
using test::CountLogLines;
using test::DemoRun;
using test::LogLines;
using test::WaitForLogLine;

// These six are references, so they name the log lines shared with the other tests instead of
// keeping a second copy of the text here.
const QString& kStarting = test::kStartingLine;
const QString& kFinished = test::kFinishedLine;
const QString& kCollected = test::kCollectedLine;
const QString& kPauseOn = test::kPauseOnLine;
const QString& kPauseOff = test::kPauseOffLine;
const QString& kStopping = test::kStoppingLine;
const QString kLoadingCard = QStringLiteral(": Загружаем вакансию: ");
const QString kTitle = QStringLiteral("Парсер Kadrum");
const QString kPausedTitle = QStringLiteral("Парсер Kadrum — пауза");

// The title without the run's count ("Парсер Kadrum — пауза — 3 из 6" gives "Парсер Kadrum — пауза"):
// what these tests look at is the pause.
QString PauseTitle(const QString& title)
{
    // The pattern is anchored at the end and needs digits right after the dash, so "Парсер Kadrum
    // — пауза" and a countdown such as ", продолжим через 3 с" pass unchanged. Being static, it is
    // compiled once.
    static const QRegularExpression count(QStringLiteral(" — \\d+( из \\d+)?$"));
    // remove() changes the string in place, hence the copy of the const argument.
    return QString(title).remove(count);
}
QString PauseTitle(const MainWindow& form) { return PauseTitle(form.windowTitle()); }

// Matches the part anywhere in a line, so a fragment such as kLoadingCard is found whatever
// date-time stands before it and whatever card follows it.
int CountLinesWith(const MainWindow& form, const QString& part)
{
    // The list is held in a local so that begin() and end() belong to the same object; two calls
    // to LogLines would give iterators into two different lists.
    const QStringList lines = LogLines(form);
    return int(std::count_if(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(part); }));
}

// The state a window must return to after a finished, stopped or refused run: input enabled again
// and no worker left.
void ExpectIdleControls(const MainWindow& form)
{
    EXPECT_TRUE(test::Controls(form).addressEdit->isEnabled());
    EXPECT_TRUE(test::Controls(form).startButton->isEnabled());
    EXPECT_EQ(form.CurrentWorker(), nullptr);
}

// The results file holds the header and a row for every card of the board; the workbook beside it
// is what the window opens.
void ExpectResultsOfWholeBoard(DemoRun& run)
{
    const QStringList files = run.ResultsFiles();
    // Guards files.first() against an empty list. A failed ASSERT leaves only this helper, not the
    // test that called it.
    ASSERT_EQ(files.size(), 1);
    const QString path = QDir(run.OutputFolder()).absoluteFilePath(files.first());
    // chopped(4) drops the last four characters, so this relies on a dot and a three-letter
    // extension: a path ending in "x.csv" becomes "x.xlsx".
    const QString workbook = path.chopped(4) + QStringLiteral(".xlsx");
    EXPECT_TRUE(QFile::exists(workbook));
    // Comparing the whole list also fails if a second file was opened, or if the text file was
    // opened in place of the workbook.
    EXPECT_EQ(run.Recorded().openedFiles, QStringList{workbook});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The results are written in Windows-1251, so the raw bytes have to be decoded before the
    // Cyrillic headings can be compared.
    const QString text = DecodeCp1251(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("\"Карточка вакансии\";\"Название вакансии\"")))
        << text.left(80).toStdString();
    // Only the presence of each card's path is checked here; the order of the rows and repeated
    // rows are not looked at.
    for (const pages::DemoVacancy& vacancy : run.Board().Site().Catalogue()) {
        EXPECT_TRUE(text.contains(vacancy.path)) << vacancy.path.toStdString();
    }
}

TEST(MainWindowRun, StartWithoutSchemeMarkWritesTheHintAndCreatesNoWorker)
{
    // Declared before the window and so destroyed after it, which keeps the record alive for as
    // long as the window's services may write to it.
    test::RecordedServices recorded;
    RunOptions options;
    options.siteBaseAddress = QStringLiteral("https://board.example");
    MainWindow form(options, test::RecordingServices(recorded));
    form.show();
    QCoreApplication::processEvents();
    // The expected log starts with the greeting and grows by two lines per address, so after the
    // four addresses it holds 1 + 4 * 2 = 9 lines. Since the whole log is compared, an extra line
    // or a cleared greeting fails the test.
    QStringList expected{kGreeting};
    // None of the four contains "://": an empty field, an address with no scheme, one with a
    // single slash after "https:", and one of blanks only.
    for (const char* address : {"", "www.kadrum.ru/vakansii/direktor.html", "https:/board.example/vakansii/", "  "}) {
        SCOPED_TRACE(address);
        test::Controls(form).addressEdit->setPlainText(QString::fromUtf8(address));
        QTest::mouseClick(test::Controls(form).startButton, Qt::LeftButton);
        expected << QStringLiteral("Задайте ссылку на страницу со списком вакансий!")
                 << QStringLiteral("Пример: https://board.example/vakansii/direktor.html");
        EXPECT_EQ(LogLines(form), expected) << "the log is not cleared and the hint has no date-time";
        EXPECT_EQ(form.CurrentWorker(), nullptr);
    }
}

TEST(MainWindowRun, ClickingStartHarvestsTheBoardAndEndsIdle)
{
    DemoRun run(0, demo::BoardOptions{});  // the board's full demo search: two pages of 20
    run.Show();
    QTest::mouseClick(test::Controls(run.Form()).startButton, Qt::LeftButton);
    // The worker must exist as soon as the click returns. After the wait it is null again, so this
    // is the place that shows a run really began.
    EXPECT_NE(run.Form().CurrentWorker(), nullptr);
    ASSERT_TRUE(run.WaitUntilIdle());

    const MainWindow& form = run.Form();
    const QStringList lines = LogLines(form);
    // Lines of a run carry a date-time in front of ": ", so only their endings can be compared.
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral(": ") + kStarting)) << "the greeting is cleared away";
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral(": ") + kFinished));
    EXPECT_EQ(CountLogLines(form, kCollected), 1);
    EXPECT_EQ(CountLogLines(form, QStringLiteral("Открываем файл с результатами")), 1)
        << "the window opens its results";
    // One loading line per card over the whole run, so a card loaded twice or skipped changes the
    // count.
    EXPECT_EQ(CountLinesWith(form, kLoadingCard), run.Board().Site().Catalogue().size());
    ExpectIdleControls(form);
    ExpectResultsOfWholeBoard(run);
    EXPECT_EQ(run.LogFiles().size(), 1);
    // The bar's maximum is checked against the list pages the log says were loaded, not against a
    // fixed number, so the test survives a change in the size of the demo search.
    EXPECT_EQ(test::Controls(form).pageBar->State().Maximum(),
              CountLinesWith(form, QStringLiteral(": Загружаем страницу списка: ")));
    // The bars as the run left them, full, each saying what it counted.
    EXPECT_EQ(test::Controls(form).pageBar->State().Position(), test::Controls(form).pageBar->State().Maximum());
    // arg() replaces every occurrence of %1, so a maximum of 2 gives "страницы 2 из 2".
    EXPECT_EQ(test::Controls(form).pageBar->Caption(),
              QStringLiteral("страницы %1 из %1").arg(test::Controls(form).pageBar->State().Maximum()));
    // This bar counts the cards of one page, not of the run, so its position is not compared with
    // the size of the catalogue.
    EXPECT_GT(test::Controls(form).vacancyBar->State().Position(), 0);
    EXPECT_TRUE(test::Controls(form).vacancyBar->Caption().startsWith(QStringLiteral("вакансии на странице ")))
        << test::Controls(form).vacancyBar->Caption().toStdString();

    // Set KADRUM_WINDOW_SCREENSHOT to a .png path to keep a picture of the window as it ends a run.
    const QString screenshot = qEnvironmentVariable("KADRUM_WINDOW_SCREENSHOT");
    // An unset variable reads as an empty string, and then no picture is taken.
    if (!screenshot.isEmpty()) {
        EXPECT_TRUE(run.Form().grab().save(screenshot)) << screenshot.toStdString();
    }
}

// An address on another site could never give this board's vacancies, nor one on the board by
// another scheme than https: it is refused before any request, with a line naming what is expected,
// and the window stays ready for another.
TEST(MainWindowRun, AnAddressOffTheSiteOrNotOverHttpsIsRefusedBeforeARun)
{
    DemoRun run;
    run.Show();
    const auto onTheBoardBy = [search = QString::fromStdString(run.Board().SearchUrl())](const QString& scheme) {
        return QString(search).replace(QStringLiteral("https"), scheme);
    };
    const QString byScheme = QStringLiteral("Адрес поиска должен открываться по https://");
    // The first address is wrong in both scheme and site, and the expected line names the site:
    // that complaint comes first. The other three are on the board, so only the scheme can be at
    // fault.
    const struct {
        QString address;
        QString problem;
    } cases[] = {
        {QStringLiteral("ftp://somewhere/else"), QStringLiteral("Адрес поиска не на сайте")},
        {onTheBoardBy(QStringLiteral("ftp")), byScheme},
        {onTheBoardBy(QStringLiteral("htps")), byScheme},
        {onTheBoardBy(QStringLiteral("http")), byScheme},
    };
    // One window takes all the addresses in turn, so each refusal must also leave it fit for the
    // next try.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        test::Controls(run.Form()).addressEdit->setPlainText(c.address);
        // Start() is called directly because the test needs its result, which a click on the
        // button would not hand back.
        EXPECT_FALSE(run.Form().Run().Start());
        EXPECT_EQ(run.Form().CurrentWorker(), nullptr);
        const QStringList lines = LogLines(run.Form());
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().contains(c.problem)) << lines.last().toStdString();
        EXPECT_TRUE(lines.last().contains(c.address)) << lines.last().toStdString();
        ExpectIdleControls(run.Form());
    }
    // Checked after the loop, so it covers all four addresses at once.
    EXPECT_TRUE(run.Board().Requests().empty());
}

// Several addresses pasted at once, one a line, are walked in one run: each search in turn, a card
// two searches share written once, and an address off the site named and left out.
TEST(MainWindowRun, SeveralPastedAddressesAreWalkedInOneRun)
{
    demo::BoardOptions board = test::SmallBoard();
    // The numbers are positions in the catalogue. Card 2 is in both searches, so the run should
    // yield the four different cards 0 to 3.
    board.searches = {{"/vakansii/a.html", {0, 1, 2}}, {"/vakansii/b.html", {2, 3}}};
    DemoRun run(0, board);
    run.Show();
    const QString site = QString::fromStdString(run.Board().BaseUrl());
    const QString first = site + QStringLiteral("/vakansii/a.html?geo%5Bc%5D%5B0%5D=1");
    const QString second = site + QStringLiteral("/vakansii/b.html?geo%5Bc%5D%5B0%5D=1");
    const QString offSite = QStringLiteral("https://example.org/vakansii/a.html");
    AddressField* field = test::Controls(run.Form()).addressEdit;
    // The pasted text mixes CRLF and LF and ends with a line break; the field must still give
    // exactly three addresses, with no stray carriage return and no empty last one.
    QApplication::clipboard()->setText(first + QStringLiteral("\r\n") + offSite + u'\n' + second + u'\n');
    // Selecting everything first makes the paste replace the address the field already holds
    // instead of joining it.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(run.Form().Addresses(), QStringList({first, offSite, second}));
    EXPECT_GT(field->height(), 21) << "the field grew to show the addresses";

    // The title names the search under way; the picture is kept when it first does for the second.
    QStringList titles;
    const QString pictures = qEnvironmentVariable("KADRUM_WINDOW_PICTURES");
    QObject::connect(&run.Form(), &QWidget::windowTitleChanged, [&](const QString& title) {
        // The title is looked up in the list before it is appended below. Appending first would
        // make the filter find the new title itself, and no picture would ever be taken.
        if (title.contains(QStringLiteral("поиск 2 из 2")) && !pictures.isEmpty()
            && titles.filter(QStringLiteral("поиск 2 из 2")).isEmpty()) {
            run.Form().grab().save(QDir(pictures).filePath(QStringLiteral("window-two-searches.png")));
        }
        titles.append(title);
    });
    QTest::mouseClick(test::Controls(run.Form()).startButton, Qt::LeftButton);
    ASSERT_TRUE(run.WaitUntilIdle());
    const MainWindow& form = run.Form();
    for (const QString& search : {QStringLiteral("поиск 1 из 2 · "), QStringLiteral("поиск 2 из 2 · ")}) {
        EXPECT_FALSE(titles.filter(QStringLiteral("Парсер Kadrum — ") + search).isEmpty())
            << titles.join(u'\n').toStdString();
    }
    // The address off the site is reported but not numbered: the searches below are counted as 1
    // and 2 of 2, although three addresses were pasted.
    EXPECT_EQ(
        CountLogLines(form, QStringLiteral("Пропускаем поиск: Адрес поиска не на сайте %1: %2").arg(site, offSite)), 1);
    // The address is appended, not passed through arg(): it contains "%5B", which a further arg()
    // call would take for the place marker %5.
    EXPECT_EQ(CountLogLines(form, QStringLiteral("Поиск 1 из 2: ") + first), 1);
    EXPECT_EQ(CountLogLines(form, QStringLiteral("Поиск 2 из 2: ") + second), 1);
    const QList<pages::DemoVacancy> catalogue = run.Board().Site().Catalogue();
    // Card 2 was collected by the first search, so the second reports it once as already collected
    // instead of writing it again.
    EXPECT_EQ(CountLogLines(form, QStringLiteral("Уже собрано: ") + site + catalogue[2].path), 1);
    const QStringList files = run.ResultsFiles();
    ASSERT_EQ(files.size(), 1);
    QFile results(QDir(run.OutputFolder()).filePath(files.first()));
    ASSERT_TRUE(results.open(QIODevice::ReadOnly));
    const QString text = DecodeCp1251(results.readAll());
    // Counting occurrences, not just looking for them, catches card 2 being written by both
    // searches. Cards from 4 on are in neither search and must be absent.
    for (int card = 0; card < catalogue.size(); ++card)
        EXPECT_EQ(text.count(catalogue[card].path), card < 4 ? 1 : 0) << card;
    ExpectIdleControls(form);
}

TEST(MainWindowRun, EnterInTheFieldActsAsStart)
{
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so both have to
    // be tried.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        // A new board and window for each key, because the results check expects exactly one
        // results file and one opened workbook.
        DemoRun run;
        run.Show();
        QTest::keyClick(test::Controls(run.Form()).addressEdit, key);
        EXPECT_NE(run.Form().CurrentWorker(), nullptr);
        ASSERT_TRUE(run.WaitUntilIdle());
        ExpectResultsOfWholeBoard(run);
    }
}

// Shift+Enter adds a line for another address; among several, Enter does too, and Ctrl+Enter starts.
TEST(MainWindowRun, ShiftEnterAddsALineAndCtrlEnterStartsSeveral)
{
    DemoRun run;
    run.Show();
    AddressField* field = test::Controls(run.Form()).addressEdit;
    const QString first = field->toPlainText();
    // Without this the line break would go in wherever the cursor stands, perhaps in the middle of
    // the address.
    field->moveCursor(QTextCursor::End);
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(field->toPlainText(), first + u'\n');
    // The same address is entered a second time, so the field holds two searches but the run still
    // has only one board's cards to collect.
    QTest::keyClicks(field, first);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->toPlainText(), first + u'\n' + first + u'\n');
    EXPECT_EQ(run.Form().CurrentWorker(), nullptr) << "nothing started yet";

    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_NE(run.Form().CurrentWorker(), nullptr);
    ASSERT_TRUE(run.WaitUntilIdle());
    ExpectResultsOfWholeBoard(run);
}

TEST(MainWindowRun, OtherKeysInTheFieldAreLeftToIt)
{
    DemoRun run;
    run.Show();
    const QString before = test::Controls(run.Form()).addressEdit->toPlainText();
    // The typed text goes in at the cursor, and the comparison below expects it after the existing
    // address.
    test::Controls(run.Form()).addressEdit->moveCursor(QTextCursor::End);
    QTest::keyClicks(test::Controls(run.Form()).addressEdit, QStringLiteral("&x=1"));
    EXPECT_EQ(test::Controls(run.Form()).addressEdit->toPlainText(), before + QStringLiteral("&x=1"));
    EXPECT_EQ(run.Form().CurrentWorker(), nullptr);
}

// пауза, стоп and the timer with no worker, or with one whose run has ended: nothing happens.
TEST(MainWindowRun, ControlsDoNothingWithoutARunningWorker)
{
    DemoRun run;
    run.Show();
    MainWindow& form = run.Form();
    const auto expectNothingHappens = [&](const char* when) {
        SCOPED_TRACE(when);
        // Taken anew on each call: before the first run the log holds only what the window wrote
        // on opening, afterwards it holds a whole run.
        const QString log = form.LogText();
        QTest::mouseClick(test::Controls(form).pauseButton, Qt::LeftButton);
        QTest::mouseClick(test::Controls(form).stopButton, Qt::LeftButton);
        // A zero interval fires on the next turn of the event loop, which the wait below provides;
        // this stands in for a timer that goes off when there is nothing to resume.
        form.Run().ResumeTimer().start(0);
        QTest::qWait(50);
        EXPECT_EQ(form.LogText(), log);
        EXPECT_FALSE(form.Run().ResumeTimer().isActive()) << "a firing disables the timer";
        EXPECT_EQ(form.CurrentWorker(), nullptr);
    };
    expectNothingHappens("before the first run");
    form.Run().Start();
    ASSERT_TRUE(run.WaitUntilIdle());
    expectNothingHappens("after the run");
}

// Holds a run that is under way when the test body begins. The slow answers leave time to press
// buttons before the small board is finished.
class MainWindowSlowRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The answers are scripted before Start(), so that even the first card is slow.
        run_.ScriptAllCards(demo::SlowAnswer(150ms));
        run_.Show();
        Form().Run().Start();
        // qWaitFor handles events while it waits and returns as soon as the condition holds; 20
        // seconds is only the limit. If it fails here, googletest skips the test body.
        ASSERT_TRUE(QTest::qWaitFor([&] { return CountLinesWith(Form(), kLoadingCard) > 0; }, 20000));
    }
    MainWindow& Form() { return run_.Form(); }

    DemoRun run_;
};

TEST_F(MainWindowSlowRun, PauseHoldsTheRunUntilPressedAgain)
{
    EXPECT_FALSE(test::Controls(Form()).addressEdit->isEnabled()) << "input is off while the run goes";
    EXPECT_FALSE(test::Controls(Form()).startButton->isEnabled());

    QTest::mouseClick(test::Controls(Form()).pauseButton, Qt::LeftButton);
    EXPECT_EQ(CountLogLines(Form(), kPauseOn), 1);
    ASSERT_NE(Form().CurrentWorker(), nullptr);
    EXPECT_TRUE(Form().CurrentWorker()->IsPaused());
    EXPECT_EQ(PauseTitle(Form()), kPausedTitle);
    QTest::qWait(300);  // a hand-off already asked for may still run
    // The whole log is compared over 600 ms. With cards answering in 150 ms, a run that was not
    // held would have had time for about four of them.
    const QString held = Form().LogText();
    QTest::qWait(600);
    EXPECT_EQ(Form().LogText(), held) << "a paused run makes no progress";
    EXPECT_EQ(PauseTitle(Form()), kPausedTitle) << "a pause by hand has no countdown";

    // The same button resumes the run, and the log line and title are checked at once, before any
    // further waiting.
    QTest::mouseClick(test::Controls(Form()).pauseButton, Qt::LeftButton);
    EXPECT_EQ(CountLogLines(Form(), kPauseOff), 1);
    EXPECT_EQ(PauseTitle(Form()), kTitle);
    ASSERT_TRUE(run_.WaitUntilIdle());
    ExpectResultsOfWholeBoard(run_);
}

TEST_F(MainWindowSlowRun, StopEndsTheRunWithoutResults)
{
    // Cards are loaded one after another, so a third loading line means the first two are done.
    // That gives стоп something to keep.
    ASSERT_TRUE(QTest::qWaitFor([&] { return CountLinesWith(Form(), kLoadingCard) >= 3; }, 20000))
        << "two cards loaded";
    // The maximums are read before the click, because стоп must reset only the positions and leave
    // the scale of both bars as it was.
    const int pages = test::Controls(Form()).pageBar->State().Maximum();
    const int cardsOnPage = test::Controls(Form()).vacancyBar->State().Maximum();
    QTest::mouseClick(test::Controls(Form()).stopButton, Qt::LeftButton);
    EXPECT_EQ(test::Controls(Form()).vacancyBar->State().Position(), 0) << "стоп empties the bars at once";
    EXPECT_EQ(test::Controls(Form()).pageBar->State().Position(), 0);
    EXPECT_EQ(test::Controls(Form()).pageBar->State().Maximum(), pages);
    EXPECT_EQ(test::Controls(Form()).vacancyBar->State().Maximum(), cardsOnPage);

    ASSERT_TRUE(run_.WaitUntilIdle());
    EXPECT_EQ(CountLogLines(Form(), kStopping), 1);
    EXPECT_EQ(CountLogLines(Form(), kCollected), 0);
    EXPECT_TRUE(LogLines(Form()).last().endsWith(QStringLiteral(": ") + kFinished));
    EXPECT_TRUE(run_.ResultsFiles().isEmpty());
    // A stopped run leaves its log file behind even though it writes no results file.
    EXPECT_EQ(run_.LogFiles().size(), 1);
    ExpectIdleControls(Form());

    // The cards loaded before стоп are kept, and the log says where, by the file's whole path.
    const QStringList partial =
        QDir(run_.OutputFolder()).entryList({QStringLiteral("partial-results-*.csv")}, QDir::Files);
    // Guards partial[0] below, and also shows that the kept cards went into a single file.
    ASSERT_EQ(partial.size(), 1);
    const QString partialPath = QDir::toNativeSeparators(QDir(run_.OutputFolder()).absoluteFilePath(partial[0]));
    // The text searched for ends before the number of vacancies, since how many cards were loaded
    // by then depends on timing.
    EXPECT_EQ(CountLinesWith(
                  Form(), QStringLiteral(": Собранные до остановки данные сохранены: %1 (вакансий: ").arg(partialPath)),
              1);
}

TEST_F(MainWindowSlowRun, StopOnAPausedRunEndsItWithoutAResumeLine)
{
    QTest::mouseClick(test::Controls(Form()).pauseButton, Qt::LeftButton);
    // An ASSERT, since стоп on a run that is not paused would be a different case from the one
    // tested here.
    ASSERT_EQ(PauseTitle(Form()), kPausedTitle);
    QTest::mouseClick(test::Controls(Form()).stopButton, Qt::LeftButton);
    EXPECT_EQ(PauseTitle(Form()), kTitle) << "стоп ends the pause";
    ASSERT_TRUE(run_.WaitUntilIdle());
    // The full title this time, not the one from PauseTitle: once the run has ended, its count
    // must be gone as well.
    EXPECT_EQ(Form().windowTitle(), kTitle);
    EXPECT_EQ(CountLogLines(Form(), kPauseOn), 1);
    EXPECT_EQ(CountLogLines(Form(), kStopping), 1);
    EXPECT_EQ(CountLogLines(Form(), kPauseOff), 0);
    EXPECT_TRUE(run_.ResultsFiles().isEmpty());
    ExpectIdleControls(Form());
}

// The first card answers 500 once: the error report pauses the run and arms the timer.
class MainWindowErrorPause : public ::testing::Test {
protected:
    // Starts the run and returns once the pause line is in the log. The two arguments must agree,
    // as the line gives whole seconds: 200 ms goes with the 0 second line, 2000 ms with the 2
    // second one.
    void StartWithOneFailingCard(int retryPauseMs, const QString& pauseLine)
    {
        pauseLine_ = pauseLine;
        // Built here and not as a plain member, because the length of the pause is fixed at
        // construction and each test chooses its own.
        run_ = std::make_unique<DemoRun>(retryPauseMs);
        const QString firstCard = run_->Board().Site().Catalogue().first().path;
        // Must be set before Start(), as the first card is requested early in the run.
        run_->Board().Script().Set(firstCard.toStdString(), {demo::StatusAnswer(500)});
        run_->Show();
        // Created after Show() and before Start(), so the record begins with the titles of the run
        // and not with those set while the window opened.
        titles_ = std::make_unique<QSignalSpy>(&Form(), &QWidget::windowTitleChanged);
        Form().Run().Start();
        ASSERT_TRUE(WaitForLogLine(Form(), pauseLine_));
    }
    MainWindow& Form() { return run_->Form(); }
    // Gives the position of the first line with this ending, or -1 if there is none, so that two
    // lines can be compared for order.
    int LineIndex(const QString& text)
    {
        const QStringList lines = LogLines(Form());
        const auto found =
            std::find_if(lines.begin(), lines.end(), [&](const QString& line) { return line.endsWith(": " + text); });
        return found == lines.end() ? -1 : int(found - lines.begin());
    }

    // Every title the window took since the run started, without the run's count, each once in a row.
    QStringList Titles() const
    {
        QStringList titles;
        for (const QList<QVariant>& change : *titles_) {
            const QString title = PauseTitle(change.at(0).toString());
            // Drops only neighbouring repeats. "… — 1 из 6" and "… — 2 из 6" both become the plain
            // title and are listed once, while a title that comes back after a pause is listed
            // again.
            if (titles.isEmpty() || titles.last() != title) titles.append(title);
        }
        return titles;
    }

    // Declared before the spy, so the spy is destroyed first, while the window it watches still
    // exists.
    std::unique_ptr<DemoRun> run_;
    QString pauseLine_;
    std::unique_ptr<QSignalSpy> titles_;
};

TEST_F(MainWindowErrorPause, TheTimerEndsThePauseAndTheRunGoesOn)
{
    StartWithOneFailingCard(200, test::kPauseOf0Seconds);
    EXPECT_EQ(CountLinesWith(Form(), QStringLiteral(": Ошибка: ERROR_")), 1);
    ASSERT_TRUE(run_->WaitUntilIdle());
    EXPECT_EQ(CountLogLines(Form(), kPauseOff), 1);
    // Both lines are known to exist by now, so neither index is -1 and the comparison really tells
    // their order.
    EXPECT_LT(LineIndex(pauseLine_), LineIndex(kPauseOff));
    EXPECT_FALSE(Form().Run().ResumeTimer().isActive());
    // The results must include the card that failed, so this also shows that it was requested
    // again after the pause.
    ExpectResultsOfWholeBoard(*run_);
}

// The user asked for a pause: пауза during the automatic pause keeps the run paused past the
// timer's time, until пауза is pressed again.
TEST_F(MainWindowErrorPause, PauseDuringTheAutomaticPauseHoldsTheRunUntilPressedAgain)
{
    // Two seconds leave time to press пауза while the automatic pause is still running.
    StartWithOneFailingCard(2000, test::kPauseOf2Seconds);
    QPushButton* pause = test::Controls(Form()).pauseButton;
    EXPECT_EQ(pause->text(), QStringLiteral("пауза")) << "an automatic pause can still be taken over";
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_EQ(CountLogLines(Form(), kPauseOn), 1);
    EXPECT_EQ(PauseTitle(Form()), kPausedTitle) << "no countdown: the timer no longer ends this pause";
    EXPECT_EQ(pause->text(), QStringLiteral("продолжить"));
    EXPECT_FALSE(Form().Run().ResumeTimer().isActive());

    QTest::qWait(2500);  // past the automatic pause's time
    ASSERT_NE(Form().CurrentWorker(), nullptr);
    EXPECT_TRUE(Form().CurrentWorker()->IsPaused());
    EXPECT_EQ(CountLogLines(Form(), kPauseOff), 0);
    EXPECT_EQ(PauseTitle(Form()), kPausedTitle);

    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_EQ(CountLogLines(Form(), kPauseOff), 1);
    EXPECT_EQ(PauseTitle(Form()), kTitle);
    EXPECT_EQ(pause->text(), QStringLiteral("пауза"));
    ASSERT_TRUE(run_->WaitUntilIdle());
    // Counted again after the run has ended: the one line is from the button, and a late firing of
    // the timer would have made it two.
    EXPECT_EQ(CountLogLines(Form(), kPauseOff), 1) << "no resume line of the timer's";
    EXPECT_EQ(Form().windowTitle(), kTitle);
    ExpectResultsOfWholeBoard(*run_);
}

// The automatic pause shows in the title and counts its seconds down; the timer's firing ends it.
TEST_F(MainWindowErrorPause, TheTitleCountsDownTheAutomaticPause)
{
    StartWithOneFailingCard(3000, test::kPauseOf3Seconds);
    ASSERT_TRUE(QTest::qWaitFor([&] { return PauseTitle(Form()) == kTitle; }, 10000))
        << Titles().join(u'\n').toStdString();
    // The %1 stays open here and is filled with 3, 2 and 1 below.
    const QString countdown = kPausedTitle + QStringLiteral(", продолжим через %1 с");
    // The whole sequence is compared, so a skipped second, a countdown reaching 0 or a plain pause
    // title in between would fail.
    EXPECT_EQ(Titles(), QStringList({kTitle, countdown.arg(3), countdown.arg(2), countdown.arg(1), kTitle}))
        << "the first: the count shown before the first card failed";
    EXPECT_EQ(CountLogLines(Form(), kPauseOff), 1);
    ASSERT_TRUE(run_->WaitUntilIdle());
}

// An output folder that cannot be made (a file stands in its path): START says so in the log and
// starts no run; the board is asked nothing.
TEST(MainWindowOutputFolder, OneThatCannotBeMadeStartsNoRun)
{
    QTemporaryDir blockerFolder;
    const QString blocker = QDir(blockerFolder.path()).filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Once closed, the file stays on disk as an ordinary file, so no folder can be made at
    // blocker/out.
    file.close();
    const QString out = QDir(blocker).filePath(QStringLiteral("out"));
    // The third argument builds the window from the options the run has prepared, which lets the
    // test change the output folder before the window sees them.
    DemoRun run(0, test::SmallBoard(), [&](RunOptions options, WindowServices services) {
        options.outputFolder = out;
        return std::make_unique<MainWindow>(std::move(options), std::move(services));
    });
    run.Show();

    EXPECT_FALSE(run.Form().Run().Start());
    EXPECT_EQ(run.Form().CurrentWorker(), nullptr);
    // The log shows paths with the platform's own separators, so the expected path is converted
    // the same way.
    EXPECT_TRUE(run.Form().LogText().contains(QDir::toNativeSeparators(out))) << run.Form().LogText().toStdString();
    EXPECT_TRUE(run.Board().Requests().empty());
}

// A history in the output folder that is not ours (the window has no usage errors): the run's
// log names it, the run collects every card without it, and the file stays as it was.
TEST(MainWindowHistory, OneNotOursIsNamedAndTheRunGoesOnWithoutIt)
{
    DemoRun run(0, test::SmallBoard(), [](RunOptions options, WindowServices services) {
        options.onlyNew = true;
        return std::make_unique<MainWindow>(std::move(options), std::move(services));
    });
    // The file can be written only once the run exists, as the run supplies the output folder, and
    // it has to be there before Start().
    const QString history = QDir(run.OutputFolder()).absoluteFilePath(kHistoryFileName.toString());
    // The two headings a results file begins with, so this is a plausible file of the wrong kind
    // and not random bytes.
    const QByteArray notOurs = "\"Карточка вакансии\";\"Название вакансии\"\r\n";
    QFile file(history);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(notOurs);
    file.close();
    run.Show();

    ASSERT_TRUE(run.Form().Run().Start());
    ASSERT_TRUE(run.WaitUntilIdle());
    const QString line = QStringLiteral("Файл истории %1 не подходит: ").arg(QDir::toNativeSeparators(history));
    EXPECT_EQ(LogLines(run.Form()).filter(line).size(), 1) << run.Form().LogText().toStdString();
    // No line may speak of known vacancies, since none were taken from this file.
    EXPECT_TRUE(LogLines(run.Form()).filter(QStringLiteral("Уже известных вакансий")).isEmpty());
    // With onlyNew set, a history taken as valid could have left cards out; every card must be
    // loaded here.
    EXPECT_EQ(CountLinesWith(run.Form(), kLoadingCard), run.Board().Site().Catalogue().size());
    ExpectResultsOfWholeBoard(run);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte, so even an addition at the end by the run would be noticed.
    EXPECT_EQ(file.readAll(), notOurs);
}

}  // namespace
}  // namespace kadrum
