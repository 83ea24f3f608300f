// стоп and closing the window while a card trickles in a few bytes at a time: the transfer is cut,
// the run ends within a second, and after the stop line the log tells only how the run ended.
#include "gui_test_support.h"
#include "log_texts.h"
#include "qt_printers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace kadrum {
namespace {

using namespace std::chrono_literals;

// The window whose close question is answered Yes.
std::unique_ptr<MainWindow> ClosingOnYes(RunOptions options, WindowServices services)
{
    services.confirmCloseMidRun = [](const QString&) { return true; };
    return std::make_unique<MainWindow>(std::move(options), std::move(services));
}

// The log's lines from the one after "Останавливаем работу" on, without their date-times.
QStringList LinesAfterTheStop(const MainWindow& form)
{
    const QStringList lines = test::LogLines(form);
    const auto stop = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.endsWith(QStringLiteral(": ") + test::kStoppingLine);
    });
    if (stop == lines.end()) return {QStringLiteral("(no stop line)")};
    QStringList after;
    for (auto line = stop + 1; line != lines.end(); ++line) after.append(line->section(QStringLiteral(": "), 1, -1));
    return after;
}

TEST(MainWindowTrickle, StopAndCloseEndTheRunWithinASecond)
{
    const struct {
        const char* what;
        bool closeWindow;
    } cases[] = {{"стоп pressed", false}, {"the window closed, answered Yes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::DemoRun run(0, test::SmallBoard(), ClosingOnYes);
        const QList<pages::DemoVacancy> catalogue = run.Board().Site().Catalogue();
        run.Board().Script().Set(catalogue[2].path.toStdString(), {demo::TrickledAnswer(300ms, 3)});
        QElapsedTimer sinceStop;
        qint64 finishedAfterMs = -1;
        QObject::connect(&run.Form().Run(), &RunController::RunFinished,
                         [&] { finishedAfterMs = sinceStop.isValid() ? sinceStop.elapsed() : -2; });
        run.Show();
        ASSERT_TRUE(run.Form().Run().Start());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return run.Form().LogText().contains(
                    QStringLiteral("Загружаем вакансию: %1%2").arg(run.Board().BaseUrl().c_str(), catalogue[2].path));
            },
            20000));
        QTest::qWait(700);  // the card has been trickling for a while: its transfer is under way

        sinceStop.start();
        if (c.closeWindow) {
            EXPECT_FALSE(run.Form().close()) << "the window closes once the run has ended";
        } else {
            QTest::mouseClick(test::Controls(run.Form()).stopButton, Qt::LeftButton);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return finishedAfterMs != -1; }, 10000));
        EXPECT_GE(finishedAfterMs, 0) << "the run ended before it was stopped";
        EXPECT_LT(finishedAfterMs, 1000);

        const QStringList partial =
            QDir(run.OutputFolder()).entryList({QStringLiteral("partial-results-*.csv")}, QDir::Files);
        ASSERT_EQ(partial.size(), 1);
        EXPECT_EQ(LinesAfterTheStop(run.Form()),
                  (QStringList{QStringLiteral("Собранные до остановки данные сохранены: %1 (вакансий: 2)")
                                   .arg(QDir::toNativeSeparators(QDir(run.OutputFolder()).filePath(partial[0]))),
                               test::kFinishedLine}))
            << run.Form().LogText().toStdString();
        EXPECT_TRUE(run.ResultsFiles().isEmpty());
        EXPECT_EQ(run.LogFiles().size(), 1);
        EXPECT_EQ(run.Form().CurrentWorker(), nullptr);
        if (c.closeWindow) {
            EXPECT_FALSE(run.Form().isVisible());
        } else {
            EXPECT_TRUE(test::Controls(run.Form()).startButton->isEnabled()) << "the buttons are back";
            EXPECT_TRUE(test::Controls(run.Form()).addressEdit->isEnabled());
        }
    }
}

}  // namespace
}  // namespace kadrum
