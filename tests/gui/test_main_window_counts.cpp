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

// Six cards on two result pages (and a third, empty one); the first card fails every time and is
// given up: the counts go up to 5 of 6 collected, 1 given up.
TEST(MainWindowCounts, StatusLineAndTitleCountTheRunAsItGoes)
{
    DemoRun run(0, test::SmallBoard());
    const QString firstCard = run.Board().Site().Catalogue().first().path;
    run.Board().Script().Set(firstCard.toStdString(), {demo::StatusAnswer(500)},
                             demo::BoardScript::WhenUsedUp::RepeatLast);
    run.Show();
    MainWindow& form = run.Form();
    EXPECT_EQ(form.windowTitle(), kTitle);
    EXPECT_TRUE(test::Controls(form).statusLabel->FullText().isEmpty()) << "no run, no counts";
    QStringList titles;
    QObject::connect(&form, &QWidget::windowTitleChanged, [&](const QString& title) { titles.append(title); });

    ASSERT_TRUE(form.Run().Start());
    ASSERT_TRUE(run.WaitUntilIdle());

    ASSERT_GE(titles.size(), 2) << "a count, then the title without it";
    EXPECT_EQ(titles.takeLast(), kTitle) << "the count leaves the title with the run";
    // The given-up card's automatic pauses (of 0 s here) show in the title before the count.
    titles.removeIf([](const QString& title) { return title.startsWith(QStringLiteral("Парсер Kadrum — пауза")); });
    const QRegularExpression countTitle(QStringLiteral("^Парсер Kadrum — (\\d) из 6$"));
    int previous = 0;
    for (const QString& title : titles) {
        const QRegularExpressionMatch match = countTitle.match(title);
        ASSERT_TRUE(match.hasMatch()) << title.toStdString();
        EXPECT_GE(match.captured(1).toInt(), previous) << "the count never goes back";
        previous = match.captured(1).toInt();
    }
    EXPECT_EQ(titles.last(), QStringLiteral("Парсер Kadrum — 5 из 6")) << "the card given up is not collected";
    EXPECT_EQ(test::Controls(form).statusLabel->FullText(), QStringLiteral("Собрано 5 из 6 · пропущено: 1"))
        << "the line keeps what the run collected and gave up";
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
        EXPECT_EQ(Controls().onlyNewBox->isEnabled(), !running);
        EXPECT_EQ(Controls().chooseFolderButton->isEnabled(), !running);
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
    // The counts are shown a few times a second: the time left once five cards are in.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Controls().statusLabel->FullText().contains(QStringLiteral(" · осталось ")); }, 5000));
    {
        SCOPED_TRACE("during the run");
        ExpectRunButtons(true);
    }
    EXPECT_TRUE(Form().windowTitle().startsWith(kTitle + QStringLiteral(" — "))) << Form().windowTitle().toStdString();
    EXPECT_TRUE(Controls().statusLabel->FullText().startsWith(QStringLiteral("Страница 1 из 3 · собрано ")))
        << Controls().statusLabel->FullText().toStdString();
    EXPECT_TRUE(Controls().statusLabel->FullText().contains(QStringLiteral(" из 40 · осталось ")))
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
