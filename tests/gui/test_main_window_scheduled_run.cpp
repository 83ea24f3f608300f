// At launch the window tells how the daily schedule's last run ended, from the history in its
// output folder, with a link to what to do: each way a run ends, and a schedule that did not run.
#include "files/vacancy_history.h"
#include "gui_test_support.h"
#include "qt_printers.h"
#include "startup_checks.h"
#include "result_value.h"
#include "window_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kadrum {
namespace {

const QDateTime kMorning(QDate(2024, 3, 5), QTime(8, 0));
const QString kSearch = QStringLiteral("https://board.example/vakansii/direktor.html");

class ScheduledRunAtLaunch : public ::testing::Test {
protected:
    QString Out(const QString& name) const { return QDir(folder_.path()).filePath(name); }

    // A run the schedule started at kMorning, ended as `end` says.
    void RecordScheduledRun(const RunEnd& end)
    {
        auto history = test::ValueOf(VacancyHistory::Open(Out(kHistoryFileName.toString())));
        const qint64 run = test::ValueOf(history->StartRun({kMorning, {kSearch}, true, true}));
        RunEnd ended = end;
        ended.ended = kMorning.addSecs(300);
        ASSERT_TRUE(history->EndRun(run, ended));
    }

    std::unique_ptr<MainWindow> Launch()
    {
        RunOptions options;
        options.siteBaseAddress = QStringLiteral("https://board.example");
        options.outputFolder = folder_.path();
        options.accountFolder = folder_.path();
        return std::make_unique<MainWindow>(options, test::RecordingServices(recorded_));
    }

    static QLabel* NewsLine(const MainWindow& form)
    {
        return form.findChild<QLabel*>(QStringLiteral("scheduledRunLabel"));
    }

    QTemporaryDir folder_;
    test::RecordedServices recorded_;
};

TEST_F(ScheduledRunAtLaunch, EachEndingIsToldWithWhatToDo)
{
    const QString results = QStringLiteral("results-2024-03-05_08-00-00.csv");
    const QString workbook = QStringLiteral("results-2024-03-05_08-00-00.xlsx");
    const QString partial = QStringLiteral("partial-results-2024-03-05_08-00-00.csv");
    const struct {
        const char* name;
        RunEnd end;
        QString text;   // the line, links left out
        QStringList links;
    } cases[] = {
        {"new vacancies", {{}, RunEnding::Finished, 37, results, {}},
         "Сбор по расписанию 05.03 в 08:00: 37 новых вакансий", {"open"}},
        {"nothing new", {{}, RunEnding::Finished, 0, {}, {}}, "Сбор по расписанию 05.03 в 08:00: новых вакансий нет", {}},
        {"refused", {{}, RunEnding::Refused, 0, {}, {}},
         "Сбор по расписанию 05.03 в 08:00 не выполнен: сайт не принял логин и пароль", {"account"}},
        {"gaps", {{}, RunEnding::FinishedWithGaps, 21, results, partial},
         "Сбор по расписанию 05.03 в 08:00: 21 новая вакансия, часть не загрузилась", {"open", "continue"}},
        {"not saved", {{}, RunEnding::NotSaved, 0, {}, partial},
         "Сбор по расписанию 05.03 в 08:00: файл результатов не удалось сохранить, собранное — в файле " +
             QDir::toNativeSeparators(QDir(folder_.path()).filePath(partial)),
         {"folder"}},
        {"stopped", {{}, RunEnding::Stopped, 0, {}, partial},
         "Сбор по расписанию 05.03 в 08:00 прерван; собранное — в файле " + partial, {"continue"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Out(kHistoryFileName.toString()));
        RunEnd end = c.end;
        if (!end.resultsFile.isEmpty()) end.resultsFile = Out(end.resultsFile);
        if (!end.partialFile.isEmpty()) end.partialFile = Out(end.partialFile);
        RecordScheduledRun(end);
        const auto form = Launch();
        const QLabel* line = NewsLine(*form);
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(line->isHidden());
        EXPECT_EQ(line->toolTip(), c.text);
        for (const QString& link : c.links)
            EXPECT_TRUE(line->text().contains(QStringLiteral("href=\"%1\"").arg(link))) << line->text().toStdString();
        EXPECT_EQ(line->text().count(QStringLiteral("href=")), c.links.size()) << line->text().toStdString();
    }
}

// «Открыть» opens the workbook beside the results file; the account link asks for the account;
// the folder link shows where the rows are.
TEST_F(ScheduledRunAtLaunch, LinksOpenTheWorkbookTheAccountOrTheFolder)
{
    const QString results = Out(QStringLiteral("results-2024-03-05_08-00-00.csv"));
    QFile(Out(QStringLiteral("results-2024-03-05_08-00-00.xlsx"))).open(QIODevice::WriteOnly);
    RecordScheduledRun({{}, RunEnding::Finished, 37, results, {}});
    // Made just now, so nothing was due yet.
    recorded_.schedule->kept = test::FakeDailySchedule::Kept{QTime(8, 0), {}};
    RememberDailyScheduleMade(QDateTime::currentDateTime());
    auto form = Launch();
    emit NewsLine(*form)->linkActivated(QStringLiteral("open"));
    EXPECT_EQ(recorded_.openedFiles, QStringList{Out(QStringLiteral("results-2024-03-05_08-00-00.xlsx"))});
    // Set KADRUM_WINDOW_PICTURES to a folder to keep window-schedule.png there: the schedule ticked
    // with its next run, and the last scheduled run's line.
    if (const QString pictures = qEnvironmentVariable("KADRUM_WINDOW_PICTURES"); !pictures.isEmpty()) {
        form->show();
        ASSERT_TRUE(test::WaitForLogLine(*form, kGreeting));
        EXPECT_TRUE(form->grab().save(QDir(pictures).filePath(QStringLiteral("window-schedule.png"))));
    }
    recorded_.schedule->kept.reset();

    QFile::remove(Out(kHistoryFileName.toString()));
    RecordScheduledRun({{}, RunEnding::Refused, 0, {}, {}});
    form = Launch();
    emit NewsLine(*form)->linkActivated(QStringLiteral("account"));
    ASSERT_EQ(recorded_.accountQuestions.size(), 1);
    EXPECT_EQ(recorded_.accountQuestions[0].reason, "Сайт не принял логин и пароль при сборе по расписанию.");

    QFile::remove(Out(kHistoryFileName.toString()));
    RecordScheduledRun({{}, RunEnding::NotSaved, 0, {}, Out(QStringLiteral("sub/partial-results-x.csv"))});
    form = Launch();
    emit NewsLine(*form)->linkActivated(QStringLiteral("folder"));
    EXPECT_EQ(recorded_.openedFolders, QStringList{Out(QStringLiteral("sub"))});
}

// The schedule was due this morning (a day before its next run, after it was made) and no run of
// it is recorded since: the window says so.
TEST_F(ScheduledRunAtLaunch, AScheduleThatDidNotRunIsToldSo)
{
    RecordScheduledRun({{}, RunEnding::Finished, 3, {}, {}});  // long ago
    RememberDailyScheduleMade(QDateTime::currentDateTime().addDays(-3));
    const QTime time = QTime::currentTime().addSecs(-60);  // due a minute ago
    recorded_.schedule->kept = test::FakeDailySchedule::Kept{QTime(time.hour(), time.minute()), {}};
    RememberDailyTime(recorded_.schedule->kept->time);
    const auto form = Launch();
    const QDateTime due = recorded_.schedule->NextRun()->addDays(-1);
    EXPECT_EQ(NewsLine(*form)->toolTip(), QStringLiteral("Сбор по расписанию %1 не состоялся: компьютер был выключен или "
                                                         "программа не смогла запуститься")
                                              .arg(WhenSaid(due, QDateTime::currentDateTime())));

    // Made after the time it was due: nothing was missed.
    RememberDailyScheduleMade(QDateTime::currentDateTime());
    EXPECT_TRUE(NewsLine(*Launch())->toolTip().startsWith("Сбор по расписанию 05.03 в 08:00: 3 новые вакансии"));
}

}  // namespace
}  // namespace kadrum
