// What a stopped run collected, one click away: the rows of its partial file as a workbook beside
// it, the link that opens it, and both gone once a run goes on from them to the end.
#include "gui_test_support.h"
#include "qt_printers.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace kadrum {
namespace {

using namespace std::chrono_literals;

QStringList Files(const test::DemoRun& run, const QString& pattern)
{
    return QDir(run.OutputFolder()).entryList({pattern}, QDir::Files);
}

QLabel* CollectedLink(const MainWindow& form) { return form.findChild<QLabel*>(QStringLiteral("collectedLink")); }

TEST(StoppedRun, WritesTheCollectedRowsWorkbookAndLinksToIt)
{
    test::DemoRun run(0, demo::BoardOptions{});  // 40 cards on three pages, each answered late
    run.ScriptAllCards(demo::SlowAnswer(50ms));
    run.Show();
    ASSERT_NE(CollectedLink(run.Form()), nullptr);
    EXPECT_TRUE(CollectedLink(run.Form())->isHidden()) << "nothing stopped yet";

    QTest::mouseClick(test::Controls(run.Form()).startButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return run.Form().LogText().count(QStringLiteral(": Загружаем вакансию: ")) >= 4; }, 20000));
    QTest::mouseClick(test::Controls(run.Form()).stopButton, Qt::LeftButton);
    ASSERT_TRUE(run.WaitUntilIdle());

    const QStringList partial = Files(run, QStringLiteral("partial-results-*.csv"));
    ASSERT_EQ(partial.size(), 1);
    const QString workbook = QDir(run.OutputFolder()).absoluteFilePath(partial[0].chopped(4) + QStringLiteral(".xlsx"));
    ASSERT_TRUE(QFileInfo::exists(workbook)) << "beside the partial file, under its name";
    {
        QFile bytes(workbook);  // closed before the run that removes it: Windows removes no open file
        ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
        EXPECT_TRUE(bytes.read(2) == "PK") << "a workbook is a zip";
    }
    EXPECT_TRUE(Files(run, QStringLiteral("results-*.csv")).isEmpty()) << "a stopped run saves no results file";
    EXPECT_TRUE(run.Form().LogText().endsWith(QStringLiteral(": Работа завершена"))) << "the log as the run left it";

    QLabel* link = CollectedLink(run.Form());
    EXPECT_FALSE(link->isHidden());
    EXPECT_EQ(link->toolTip(), QDir::toNativeSeparators(workbook));
    EXPECT_FALSE(link->geometry().intersects(test::Controls(run.Form()).statusLabel->geometry()))
        << "the counts stay readable beside it";
    if (const QString folder = qEnvironmentVariable("KADRUM_WINDOW_PICTURES"); !folder.isEmpty()) {
        EXPECT_TRUE(run.Form().grab().save(QDir(folder).filePath(QStringLiteral("window-stopped.png"))));
    }
    emit link->linkActivated(QStringLiteral("open"));
    EXPECT_EQ(run.Recorded().openedFiles, QStringList{workbook});

    // Gone on from and finished: the partial file and its workbook go together, and the link.
    run.ScriptAllCards(demo::SlowAnswer(0ms));
    run.Recorded().continueAnswer = true;
    QTest::mouseClick(test::Controls(run.Form()).startButton, Qt::LeftButton);
    ASSERT_TRUE(run.WaitUntilIdle());
    EXPECT_TRUE(link->isHidden()) << "a new run hides the last one's link";
    EXPECT_EQ(run.Recorded().continueQuestions.size(), 1);
    EXPECT_EQ(Files(run, QStringLiteral("results-*.csv")).size(), 1);
    EXPECT_EQ(Files(run, QStringLiteral("partial-results-*")), QStringList());
}

// A run that gave a card up saved its results and workbook: the same link opens the workbook.
TEST(RunWithGaps, LinksToItsWorkbook)
{
    test::DemoRun run;
    run.Board().Script().Set(run.Board().Site().Catalogue().at(1).path.toStdString(), {demo::StatusAnswer(500)},
                             demo::BoardScript::WhenUsedUp::RepeatLast);
    run.Show();
    QTest::mouseClick(test::Controls(run.Form()).startButton, Qt::LeftButton);
    ASSERT_TRUE(run.WaitUntilIdle());

    const QStringList workbooks = Files(run, QStringLiteral("results-*.xlsx"));
    ASSERT_EQ(workbooks.size(), 1) << run.Form().LogText().toStdString();
    const QString workbook = QDir(run.OutputFolder()).absoluteFilePath(workbooks[0]);
    QLabel* link = CollectedLink(run.Form());
    ASSERT_FALSE(link->isHidden());
    EXPECT_EQ(link->toolTip(), QDir::toNativeSeparators(workbook));
    run.Recorded().openedFiles.clear();
    emit link->linkActivated(QStringLiteral("open"));
    EXPECT_EQ(run.Recorded().openedFiles, QStringList{workbook});
}

}  // namespace
}  // namespace kadrum
