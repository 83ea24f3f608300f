// The daily harvest: the texts each scheduler is given (the Task Scheduler definition checked as
// XML, the systemd units, the crontab line), what is read back from them, and the window's row on a
// fake scheduler.
#include "daily_schedule.h"
#include "gui_test_support.h"
#include "qt_printers.h"
#include "systemd_units.h"
#include "task_definition.h"
#include "window_settings.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>

namespace kadrum {
namespace {

// The values are picked to exercise quoting: the program and the output folder contain spaces, the
// output folder also ends in a backslash, and the searches path has neither, so it must stay
// unquoted. Cyrillic letters check that the text survives the encoding.
const ScheduledCommand kCommand{
    QStringLiteral("C:\\Program Files\\Kadrum\\kadrum-cli.exe"),
    {QStringLiteral("--searches"), QStringLiteral("C:\\Users\\Анна\\AppData\\Local\\Kadrum\\kadrum\\searches.txt"),
     QStringLiteral("--out-dir"), QStringLiteral("D:\\Вакансии 2026\\"), QStringLiteral("--only-new"),
     QStringLiteral("--scheduled")},
    QStringLiteral("C:\\Users\\Анна\\Documents\\Kadrum")};

// Every element of a task definition by its path ("Task/Settings/StartWhenAvailable"), with its
// text; the namespace of each checked on the way.
std::map<QString, QString> TaskElements(const QByteArray& definition)
{
    // The first two bytes are the little-endian byte order mark. They are skipped below, and the
    // remaining byte count is halved because a UTF-16 unit takes two bytes.
    EXPECT_TRUE(definition.startsWith("\xff\xfe")) << "UTF-16 with its byte order mark";
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(definition.constData() + 2),
                                            (definition.size() - 2) / 2);
    QXmlStreamReader xml(text);
    std::map<QString, QString> elements;
    // The names of the elements now open, outermost first: a start tag appends one and its end tag
    // removes it, so the joined list is the current element's key. Attributes go under the same
    // key with "@name" added, as in "Task@version".
    QStringList path;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            EXPECT_EQ(xml.namespaceUri().toString(), "http://schemas.microsoft.com/windows/2004/02/mit/task");
            path.append(xml.name().toString());
            for (const QXmlStreamAttribute& attribute : xml.attributes())
                elements[path.join(u'/') + u'@' + attribute.name().toString()] = attribute.value().toString();
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            // Appended, because the reader may deliver one element's text in several pieces.
            // Indentation between tags is skipped, so an element that merely holds others gets no
            // entry.
            elements[path.join(u'/')] += xml.text().toString();
        } else if (xml.isEndElement()) {
            path.removeLast();
        }
    }
    // atEnd is also true after a parse error, so malformed XML leaves the loop quietly and shows
    // up here.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return elements;
}

TEST(DailyTaskDefinition, IsADailyTaskOfTheLoggedOnUserStartedLateWhenMissedAndLimitedInTime)
{
    const auto elements = TaskElements(
        DailyTaskDefinition(QTime(7, 45), kCommand, QStringLiteral("OFFICE\\anna"), QDate(2026, 12, 18)));
    // The Context of Actions refers to the id of the Principal, so both must read "Author". PT8H
    // is a duration of eight hours. The output folder's closing backslash is doubled in Arguments,
    // as a single one would escape the quote after it.
    const std::map<QString, QString> expected{
        {"Task@version", "1.2"},
        {"Task/Triggers/CalendarTrigger/StartBoundary", "2026-12-18T07:45:00"},
        {"Task/Triggers/CalendarTrigger/Enabled", "true"},
        {"Task/Triggers/CalendarTrigger/ScheduleByDay/DaysInterval", "1"},
        {"Task/Principals/Principal@id", "Author"},
        {"Task/Principals/Principal/UserId", "OFFICE\\anna"},
        {"Task/Principals/Principal/LogonType", "InteractiveToken"},
        {"Task/Principals/Principal/RunLevel", "LeastPrivilege"},
        {"Task/Settings/StartWhenAvailable", "true"},
        {"Task/Settings/ExecutionTimeLimit", "PT8H"},
        {"Task/Settings/DisallowStartIfOnBatteries", "false"},
        {"Task/Settings/StopIfGoingOnBatteries", "false"},
        {"Task/Settings/MultipleInstancesPolicy", "IgnoreNew"},
        {"Task/Settings/Enabled", "true"},
        {"Task/Actions@Context", "Author"},
        {"Task/Actions/Exec/Command", "C:\\Program Files\\Kadrum\\kadrum-cli.exe"},
        {"Task/Actions/Exec/Arguments",
         "--searches C:\\Users\\Анна\\AppData\\Local\\Kadrum\\kadrum\\searches.txt --out-dir \"D:\\Вакансии 2026\\\\\" "
         "--only-new --scheduled"},
        {"Task/Actions/Exec/WorkingDirectory", "C:\\Users\\Анна\\Documents\\Kadrum"},
    };
    // Goes through the expected entries, so the definition may hold further elements. The ASSERT
    // stops the test before a missing entry is dereferenced.
    for (const auto& [path, value] : expected) {
        const auto found = elements.find(path);
        ASSERT_NE(found, elements.end()) << path.toStdString();
        EXPECT_EQ(found->second, value) << path.toStdString();
    }
    // A task with an InteractiveToken logon runs in the user's own session and needs no stored
    // password.
    EXPECT_EQ(elements.count("Task/Principals/Principal/Password"), 0u);
}

// The arguments as the C runtime splits a command line back into them.
TEST(DailyTaskDefinition, QuotesAnArgumentOnlyWhereItNeedsIt)
{
    const struct {
        QStringList arguments;
        QString line;
    } cases[] = {
        {{"--only-new", "C:\\plain\\path"}, "--only-new C:\\plain\\path"},
        {{"C:\\with space\\file.txt"}, "\"C:\\with space\\file.txt\""},
        {{"C:\\ends in\\"}, "\"C:\\ends in\\\\\""},
        {{"say \"hi\""}, "\"say \\\"hi\\\"\""},
        {{"a\\\"b"}, "\"a\\\\\\\"b\""},
        {{""}, "\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(WindowsCommandLine(c.arguments), c.line) << c.arguments.join(u'|').toStdString();
}

// schtasks /Query /XML answers the definition as Task Scheduler keeps it: the next start is read from it.
TEST(DailyTaskDefinition, NextStartIsReadFromTheKeptTrigger)
{
    const QByteArray written = DailyTaskDefinition(QTime(8, 0), kCommand, QStringLiteral("anna"), QDate(2026, 1, 5));
    // The byte order mark is dropped here, since NextDailyStart takes decoded text.
    const QString kept = QString::fromUtf16(reinterpret_cast<const char16_t*>(written.constData() + 2),
                                            (written.size() - 2) / 2);
    const QDate day(2026, 12, 18);
    // The trigger's start date lies months before this day, so the answer has to combine its time
    // of day with the current date. The next start is strictly later than now: at 07:59 it is
    // today, at 08:00 sharp already tomorrow.
    EXPECT_EQ(NextDailyStart(kept, QDateTime(day, QTime(7, 59))), QDateTime(day, QTime(8, 0)));
    EXPECT_EQ(NextDailyStart(kept, QDateTime(day, QTime(8, 0))), QDateTime(day.addDays(1), QTime(8, 0)));
    EXPECT_EQ(NextDailyStart(kept, QDateTime(day, QTime(23, 0))), QDateTime(day.addDays(1), QTime(8, 0)));
    QString disabled = kept;
    // The pattern begins at StartBoundary because the settings have an Enabled element too, and
    // the trigger's is the one to switch off. It depends on the exact line break and indentation
    // of the definition.
    disabled.replace(QStringLiteral("<StartBoundary>2026-01-05T08:00:00</StartBoundary>\n            <Enabled>true"),
                     QStringLiteral("<StartBoundary>2026-01-05T08:00:00</StartBoundary>\n            <Enabled>false"));
    // Fails here if the layout has changed and the replacement matched nothing, rather than
    // further down with a puzzling date.
    ASSERT_NE(disabled, kept);
    EXPECT_EQ(NextDailyStart(disabled, QDateTime(day, QTime(7, 0))), std::nullopt);
    // Text that is not a definition, such as an error message, gives no start instead of a wrong
    // one.
    EXPECT_EQ(NextDailyStart(QStringLiteral("ERROR: The system cannot find the file specified."), QDateTime(day, QTime(7, 0))),
              std::nullopt);
}

TEST(DailySystemdUnits, ServiceRunsTheCommandWordForWordInItsFolder)
{
    // The second command shows how the two settings differ: in ExecStart "100% $HOME" becomes
    // "100%% $$HOME" inside quotes, while WorkingDirectory has its % doubled and no quotes. In the
    // third, quotes and backslashes within a word each get a backslash. Words with nothing special
    // in them stay bare.
    const struct {
        ScheduledCommand command;
        QString workingDirectory;
        QString execStart;
    } cases[] = {
        {{"/usr/bin/kadrum-cli", {"--searches", "/home/anna/.config/Kadrum/kadrum/searches.txt", "--only-new"}, "/home/anna/kadrum"},
         "/home/anna/kadrum",
         "/usr/bin/kadrum-cli --searches /home/anna/.config/Kadrum/kadrum/searches.txt --only-new"},
        // systemd would expand % and $, and split at a space.
        {{"/opt/my apps/kadrum-cli", {"--out-dir", "/home/anna/100% $HOME", "--only-new"}, "/home/anna/50%"},
         "/home/anna/50%%",
         "\"/opt/my apps/kadrum-cli\" --out-dir \"/home/anna/100%% $$HOME\" --only-new"},
        {{"/usr/bin/kadrum-cli", {"--out-dir", "/home/anna/\"quoted\"\\back"}, "/tmp"},
         "/tmp",
         "/usr/bin/kadrum-cli --out-dir \"/home/anna/\\\"quoted\\\"\\\\back\""},
    };
    for (const auto& c : cases) {
        // The unit is split so that contains compares whole lines; a value with something left
        // over at its end would not pass.
        const QStringList lines = DailyServiceUnit(c.command).split(u'\n');
        EXPECT_TRUE(lines.contains("WorkingDirectory=" + c.workingDirectory)) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines.contains("ExecStart=" + c.execStart)) << lines.join(u'\n').toStdString();
        // With oneshot, systemd regards the service as starting until the command has finished,
        // which suits a job that runs and exits.
        EXPECT_TRUE(lines.contains("Type=oneshot"));
    }
}

TEST(DailySystemdUnits, TimerStartsEveryDayAtTheTimeAndMakesUpAMissedStart)
{
    // Hour and minute are single digits, so that the expected 06:05:00 shows the zero padding.
    // Persistent is what makes systemd catch up on a start missed while the timer was inactive.
    const QStringList lines = DailyTimerUnit(QTime(6, 5)).split(u'\n');
    EXPECT_TRUE(lines.contains("OnCalendar=*-*-* 06:05:00"));
    EXPECT_TRUE(lines.contains("Persistent=true"));
    EXPECT_TRUE(lines.contains("WantedBy=timers.target"));
}

TEST(DailySystemdUnits, CrontabLineChangesToTheFolderAndQuotesEveryWord)
{
    // The folder has the two characters that need care. A single quote cannot stand inside single
    // quotes, so it's becomes 'it'\''s: close, an escaped quote, open again. An unescaped % would
    // end the command for cron, hence \%. The crontab puts the minute first, so 08:30 reads "30
    // 8".
    const ScheduledCommand command{"/usr/bin/kadrum-cli", {"--out-dir", "/home/anna/it's 100%"}, "/home/anna/kadrum"};
    EXPECT_EQ(DailyCrontabLine(QTime(8, 30), command),
              "30 8 * * * cd '/home/anna/kadrum' && '/usr/bin/kadrum-cli' '--out-dir' '/home/anna/it'\\''s 100\\%'");
}

TEST(DailySystemdUnits, TimestampsAreReadAsSystemctlShowsThem)
{
    // A local time, so both forms below must come back as the same moment: the first counts
    // seconds since the epoch, the second gives a clock time that is taken as local.
    const QDateTime eight(QDate(2026, 12, 19), QTime(8, 0));
    EXPECT_EQ(ParseSystemdTimestamp(QStringLiteral("@%1\n").arg(eight.toSecsSinceEpoch())), eight);
    EXPECT_EQ(ParseSystemdTimestamp(QStringLiteral("Sat 2026-12-19 08:00:00 MSK\n")), eight);
    // Zero has to mean that no start is planned, not the first second of 1970; blank and
    // unreadable answers are treated alike.
    for (const char* nothing : {"", "\n", "n/a", "0", "@0", "@soon"})
        EXPECT_EQ(ParseSystemdTimestamp(QString::fromLatin1(nothing)), std::nullopt) << nothing;
}

TEST(DailyScheduleTexts, NextRunSaysTodayTomorrowOrTheDate)
{
    // A fixed "now" keeps the test independent of the clock. The calendar day decides the wording,
    // not the hours in between: 08:00 the next day is over 24 hours away and still "завтра", while
    // three days on, the 18th becomes 21.12.
    const QDateTime now(QDate(2026, 12, 18), QTime(7, 30));
    EXPECT_EQ(NextRunText(QDateTime(now.date(), QTime(8, 0)), now), "Следующий сбор: сегодня в 08:00");
    EXPECT_EQ(NextRunText(QDateTime(now.date().addDays(1), QTime(8, 0)), now), "Следующий сбор: завтра в 08:00");
    EXPECT_EQ(NextRunText(QDateTime(now.date().addDays(3), QTime(9, 5)), now), "Следующий сбор: 21.12 в 09:05");
}

// ---- The window's row, on a fake scheduler ------------------------------------------------------

class DailyScheduleRowInWindow : public ::testing::Test {
protected:
    // The fake is shared with the window's services, so a change made here is what the window
    // meets at its next question to the scheduler.
    test::FakeDailySchedule& Schedule() { return *run_.Recorded().schedule; }
    // Looks the controls up afresh at each call, which keeps no pointers between steps.
    test::Controls Controls() { return test::Controls(run_.Form()); }
    QString SearchesFile() const
    {
        // Derived from the settings file in the same way as the settingsFolder of
        // RecordingServices; the two have to stay in step.
        return QDir(QFileInfo(QSettings().fileName()).absolutePath()).filePath(QStringLiteral("searches.txt"));
    }
    void Tick(bool on)
    {
        // setChecked signals a change of state, so ticking a box that is already ticked does
        // nothing. The events are then processed, so that work the window has queued is done
        // before the test looks.
        Controls().scheduleBox->setChecked(on);
        QCoreApplication::processEvents();
    }

    // Made anew for each test, with its own board and temporary folder, though no test here starts
    // a harvest.
    test::DemoRun run_;
};

TEST_F(DailyScheduleRowInWindow, TickingSchedulesTheWindowsSearchesAndUntickingRemovesThem)
{
    run_.Form().SetAddressText(QStringLiteral("https://a.example/vakansii/1.html\nhttps://a.example/vakansii/2.html"));
    run_.Show();
    EXPECT_FALSE(Controls().scheduleBox->isChecked());
    EXPECT_EQ(Controls().nextRunLabel->text(), "");

    Tick(true);
    ASSERT_TRUE(Schedule().kept);
    // No time has been chosen and the settings are cleared before each test, so this is the
    // default time.
    EXPECT_EQ(Schedule().kept->time, QTime(8, 0));
    // The whole list is compared, order included, because the scheduled program receives exactly
    // these words. Paths are expected with the platform's own separators.
    EXPECT_EQ(Schedule().kept->command.arguments,
              QStringList({"--searches", QDir::toNativeSeparators(SearchesFile()), "--out-dir",
                           QDir::toNativeSeparators(run_.OutputFolder()), "--only-new", "--scheduled"}));
    EXPECT_EQ(Schedule().kept->command.workingFolder, QDir::toNativeSeparators(run_.AccountFolder()));
    EXPECT_TRUE(Schedule().kept->command.program.endsWith(QStringLiteral("kadrum-cli")));
    QFile searches(SearchesFile());
    ASSERT_TRUE(searches.open(QIODevice::ReadOnly));
    // The field's text has no line break at its end, but the file closes its last address with
    // one.
    EXPECT_EQ(searches.readAll(), "https://a.example/vakansii/1.html\nhttps://a.example/vakansii/2.html\n");
    // Whether the middle says today or tomorrow depends on when the test runs, so the beginning
    // and the end are checked separately.
    EXPECT_TRUE(Controls().nextRunLabel->text().startsWith("Следующий сбор: "));
    EXPECT_TRUE(Controls().nextRunLabel->text().endsWith(" в 08:00"));

    Tick(false);
    EXPECT_FALSE(Schedule().kept);
    EXPECT_EQ(Controls().nextRunLabel->text(), "");
}

TEST_F(DailyScheduleRowInWindow, AnotherTimeOrFolderChangesTheSchedule)
{
    run_.Recorded().folderToChoose = QDir(run_.AccountFolder()).filePath(QStringLiteral("elsewhere"));
    // The chosen folder is created first, as the real dialog would return an existing one.
    QDir().mkpath(run_.Recorded().folderToChoose);
    run_.Show();
    Tick(true);
    Controls().scheduleTime->setTime(QTime(6, 30));
    // setTime from code does not emit editingFinished, which normally follows Enter or loss of
    // focus, so the test emits it itself.
    emit Controls().scheduleTime->editingFinished();
    ASSERT_TRUE(Schedule().kept);
    EXPECT_EQ(Schedule().kept->time, QTime(6, 30));
    EXPECT_TRUE(Controls().nextRunLabel->text().endsWith(" в 06:30"));
    // The new time also goes into the settings, from which a later launch can read it.
    EXPECT_EQ(LoadRememberedWindow().dailyTime, QTime(6, 30));

    Controls().chooseFolderButton->click();
    // Index 3 is the value after --out-dir: the list begins with --searches, its file, --out-dir
    // and the folder.
    EXPECT_EQ(Schedule().kept->command.arguments.at(3), QDir::toNativeSeparators(run_.Recorded().folderToChoose));
    // One Apply each for the tick, the new time and the new folder. A higher count would mean the
    // schedule is written more often than it changes.
    EXPECT_EQ(Schedule().applied, 3);
}

// The box shows what the scheduler has, not what the window last asked for.
TEST_F(DailyScheduleRowInWindow, AtLaunchTheRowShowsTheSchedulerAsItIs)
{
    RememberDailyTime(QTime(9, 15));
    // Set directly in the fake, as if an earlier launch had scheduled it. The command can stay
    // empty, since the checks below concern the box, the time and the next run.
    Schedule().kept = test::FakeDailySchedule::Kept{QTime(9, 15), {}};
    test::DemoRun kept(0, test::SmallBoard(), [&](RunOptions options, WindowServices services) {
        // The second run has a record, and so a fake, of its own; replacing it before the window
        // is made lets the new window find the schedule kept above.
        services.dailySchedule = run_.Recorded().schedule;
        return std::make_unique<MainWindow>(options, services);
    });
    const test::Controls controls(kept.Form());
    EXPECT_TRUE(controls.scheduleBox->isChecked());
    EXPECT_EQ(controls.scheduleTime->time(), QTime(9, 15));
    EXPECT_TRUE(controls.nextRunLabel->text().endsWith(" в 09:15"));
    EXPECT_FALSE(test::Controls(run_.Form()).scheduleBox->isChecked()) << "made before the schedule was there";
}

TEST_F(DailyScheduleRowInWindow, AProblemIsShownAndTheBoxFollowsTheScheduler)
{
    run_.Show();
    // With a problem set, the fake's Apply reports it and keeps nothing, so the tick has to be
    // taken back. The label must still show the message afterwards instead of being cleared with
    // the box.
    Schedule().problem = QStringLiteral("schtasks завершилась с кодом 1: ОШИБКА: Отказано в доступе.");
    Tick(true);
    EXPECT_FALSE(Controls().scheduleBox->isChecked());
    EXPECT_EQ(Controls().nextRunLabel->text(), Schedule().problem);
}

TEST(DailyScheduleUnavailable, TheRowSaysWhyAndOffersTheLineToScheduleByHand)
{
    test::RecordedServices recorded;
    // Set before the window is made, because the checks look at the row as it stands right after
    // construction.
    recorded.schedule->availability = {false, QStringLiteral("Расписание недоступно: нет пользовательского systemd."),
                                       QStringLiteral("0 8 * * * cd '/home/anna' && '/usr/bin/kadrum-cli'")};
    // Declared after the record so that it is destroyed first; its services refer to that record.
    // No board is needed, as nothing is harvested.
    MainWindow form(RunOptions{}, test::RecordingServices(recorded));
    const test::Controls controls(form);
    EXPECT_FALSE(controls.scheduleBox->isEnabled());
    EXPECT_FALSE(controls.scheduleTime->isEnabled());
    EXPECT_EQ(controls.nextRunLabel->text(), recorded.schedule->availability.reason);
    // This button is not among Controls, so it is looked up here; findChild searches nested
    // widgets by default.
    auto* copy = form.findChild<QPushButton*>(QStringLiteral("copyManualLineButton"));
    ASSERT_NE(copy, nullptr);
    // The window is never shown, so isVisible would be false for any control in it; isHidden tells
    // whether the button itself was hidden.
    EXPECT_FALSE(copy->isHidden());
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), recorded.schedule->availability.manualLine);
}

}  // namespace
}  // namespace kadrum
