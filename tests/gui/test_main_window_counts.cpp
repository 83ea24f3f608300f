// What the window says of a run as it goes: its counts in the status line and the title, and
// пауза and стоп working, and saying so, only while there is a run.
#include "gui_test_support.h"
#include "log_texts.h"
#include "qt_printers.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace kadrum {
namespace {

using namespace std::chrono_literals;
using test::CountLogLines;
using test::DemoRun;

const QString kTitle = QStringLiteral("Парсер Kadrum");
const QString kLoadingCard = QStringLiteral(": Загружаем вакансию: ");

int LoadedCards(const MainWindow& form) { return int(form.LogText().count(kLoadingCard)); }

// A window that keeps its title and status line as each count is shown.
class CountingWindow : public MainWindow {
public:
    using MainWindow::MainWindow;

    struct Shown {
        QString title;
        QString line;
    };

    void ShowCounts(const RunCounts& counts) override
    {
        MainWindow::ShowCounts(counts);
        shown.append({windowTitle(), test::Controls(*this).statusLabel->FullText()});
    }

    QList<Shown> shown;
};

// Six cards on two result pages (and a third, empty one); the first card fails every time and is
// given up: the counts go up to 5 of 6 collected, 1 given up.
TEST(MainWindowCounts, StatusLineAndTitleCountTheRunAsItGoes)
{
    CountingWindow* window = nullptr;
    DemoRun run(0, test::SmallBoard(), [&](RunOptions options, WindowServices services) {
        auto form = std::make_unique<CountingWindow>(std::move(options), std::move(services));
        window = form.get();
        return form;
    });
    const QString firstCard = run.Board().Site().Catalogue().first().path;
    run.Board().Script().Set(firstCard.toStdString(), {demo::StatusAnswer(500)},
                             demo::BoardScript::WhenUsedUp::RepeatLast);
    run.Show();
    EXPECT_EQ(window->windowTitle(), kTitle);
    EXPECT_TRUE(test::Controls(*window).statusLabel->FullText().isEmpty()) << "no run, no counts";

    ASSERT_TRUE(window->Run().Start());
    ASSERT_TRUE(run.WaitUntilIdle());

    ASSERT_FALSE(window->shown.isEmpty());
    const QRegularExpression countTitle(QStringLiteral("^Парсер Kadrum — (\\d) из 6$"));
    int previous = 0;
    for (const CountingWindow::Shown& shown : window->shown) {
        const QRegularExpressionMatch match = countTitle.match(shown.title);
        ASSERT_TRUE(match.hasMatch()) << shown.title.toStdString();
        EXPECT_GE(match.captured(1).toInt(), previous) << "the count never goes back";
        previous = match.captured(1).toInt();
    }
    EXPECT_EQ(window->shown.last().title, QStringLiteral("Парсер Kadrum — 5 из 6"))
        << "the card given up is not collected";
    EXPECT_EQ(window->shown.last().line,
              QStringLiteral("Собрано: 5 из 6 · пропущено: 1 · страница 3 из 3 · осталось меньше минуты"));

    EXPECT_EQ(window->windowTitle(), kTitle) << "the count leaves the title with the run";
    EXPECT_EQ(test::Controls(*window).statusLabel->FullText(), QStringLiteral("Собрано: 5 из 6 · пропущено: 1"))
        << "the line keeps what the run collected";
    EXPECT_EQ(run.ResultsFiles().size(), 1);
}

// The demo board's full search, 40 cards, each answered late: a run that lasts while it is looked at.
class MainWindowButtons : public ::testing::Test {
protected:
    MainWindowButtons() : run_(0, demo::BoardOptions{}) { run_.ScriptAllCards(demo::SlowAnswer(100ms)); }

    MainWindow& Form() { return run_.Form(); }
    test::Controls Controls() { return test::Controls(Form()); }
    void ExpectRunButtons(bool running)
    {
        EXPECT_EQ(Controls().pauseButton->isEnabled(), running);
        EXPECT_EQ(Controls().stopButton->isEnabled(), running);
        EXPECT_EQ(Controls().startButton->isEnabled(), !running);
        EXPECT_EQ(Controls().addressEdit->isEnabled(), !running);
        EXPECT_EQ(Controls().pauseButton->text(), QStringLiteral("пауза"));
    }
    // Set KADRUM_WINDOW_PICTURES to a folder to keep the window's pictures there.
    void KeepPicture(const char* name)
    {
        const QString folder = qEnvironmentVariable("KADRUM_WINDOW_PICTURES");
        if (folder.isEmpty()) return;
        const QString path = QDir(folder).filePath(QString::fromLatin1(name));
        EXPECT_TRUE(Form().grab().save(path)) << path.toStdString();
    }

    DemoRun run_;
};

TEST_F(MainWindowButtons, PauseAndStopWorkOnlyDuringARunAndPauseSaysContinueWhilePaused)
{
    run_.Show();
    Form().resize(Form().minimumSize());
    {
        SCOPED_TRACE("before the first run");
        ExpectRunButtons(false);
    }

    ASSERT_TRUE(Form().Run().Start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return LoadedCards(Form()) >= 8; }, 20000));
    {
        SCOPED_TRACE("during the run");
        ExpectRunButtons(true);
    }
    EXPECT_TRUE(Form().windowTitle().startsWith(kTitle + QStringLiteral(" — "))) << Form().windowTitle().toStdString();
    EXPECT_TRUE(Controls().statusLabel->FullText().contains(QStringLiteral(" из 40 · страница 1 из 3 · осталось ")))
        << Controls().statusLabel->FullText().toStdString();
    KeepPicture("window-running.png");

    const QRect pauseGeometry = Controls().pauseButton->geometry();
    QTest::mouseClick(Controls().pauseButton, Qt::LeftButton);
    EXPECT_EQ(Controls().pauseButton->text(), QStringLiteral("продолжить"));
    EXPECT_EQ(Controls().pauseButton->geometry(), pauseGeometry) << "the button keeps its size and place";
    EXPECT_TRUE(Controls().pauseButton->isEnabled());
    EXPECT_TRUE(Controls().stopButton->isEnabled());
    QTest::qWait(300);  // what was under way is shown
    KeepPicture("window-paused.png");
    QTest::mouseClick(Controls().pauseButton, Qt::LeftButton);
    EXPECT_EQ(Controls().pauseButton->text(), QStringLiteral("пауза"));
    EXPECT_EQ(CountLogLines(Form(), test::kPauseOnLine), 1);
    EXPECT_EQ(CountLogLines(Form(), test::kPauseOffLine), 1);

    // стоп on a paused run: the button is back to пауза as the run ends.
    QTest::mouseClick(Controls().pauseButton, Qt::LeftButton);
    QTest::mouseClick(Controls().stopButton, Qt::LeftButton);
    ASSERT_TRUE(run_.WaitUntilIdle());
    {
        SCOPED_TRACE("after the run");
        ExpectRunButtons(false);
    }
    EXPECT_EQ(Form().windowTitle(), kTitle);
}

}  // namespace
}  // namespace kadrum
