// The daily schedule on Linux, as the window makes it: a systemd user service and timer, written
// where systemd looks for a user's units and checked by systemd-analyze, enabled and removed through
// a stand-in systemctl that records its calls (the tests run without a user manager).
#include "gui_test_support.h"
#include "qt_printers.h"
#include "scoped_variable.h"
#include "systemd_units.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kadrum {
namespace {

// A file that cannot be opened reads as an empty string, the same as an empty one. The tests
// therefore assert that the unit texts are not empty before looking into them.
QString Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// The value of `key=` in a unit's text.
QString UnitValue(const QString& unit, const QString& key)
{
    // The first matching line wins, whatever section it is in. Matching the key together with its
    // `=` keeps a longer key with the same beginning from being taken: for `OnCalendar=*-*-*
    // 08:00:00` the key has 10 characters, so the value starts at 11. A key that is not there
    // gives an empty string.
    for (const QString& line : unit.split(u'\n')) {
        if (line.startsWith(key + u'=')) return line.mid(key.size() + 1);
    }
    return {};
}

class WindowOnSystemd : public ::testing::Test {
protected:
    WindowOnSystemd()
        : path_("PATH", (KADRUM_SYSTEMCTL_STAND_IN ":" + qgetenv("PATH"))),
          config_("XDG_CONFIG_HOME", home_.filePath(QStringLiteral("config")).toUtf8()),
          calls_("KADRUM_SYSTEMCTL_CALLS", home_.filePath(QStringLiteral("calls")).toUtf8()),
          next_("KADRUM_SYSTEMCTL_NEXT", NextAnswer()),
          run_(0, test::SmallBoard(), [](RunOptions options, WindowServices services) {
              services.dailySchedule = SystemDailySchedule();
              services.commandLineProgram = QStringLiteral(KADRUM_CLI_PATH);
              return std::make_unique<MainWindow>(options, services);
          })
    {
    }

    // What the stand-in answers for the timer's next start: tomorrow at 09:30, not the time asked
    // for, so that the window is seen to show the system's answer.
    static QByteArray NextAnswer()
    {
        // QDateTime takes the date and time as local, and `@` with seconds since the epoch is
        // systemd's notation for a point in time. The window has to turn it back into local time
        // to show 09:30.
        return "@" + QByteArray::number(QDateTime(QDate::currentDate().addDays(1), QTime(9, 30)).toSecsSinceEpoch());
    }
    QString UnitFolder() const { return home_.filePath(QStringLiteral("config/systemd/user")); }
    // One line is one call. Dropping the empty piece after the last newline keeps the list's size
    // equal to the number of calls, so a test can use it as the starting point for later ones.
    QStringList Calls() const { return Read(home_.filePath(QStringLiteral("calls"))).split(u'\n', Qt::SkipEmptyParts); }
    QString SearchesFile() const
    {
        return QDir(QFileInfo(QSettings().fileName()).absolutePath()).filePath(QStringLiteral("searches.txt"));
    }
    void Tick(bool on)
    {
        // setChecked emits toggled only when the state changes, so ticking a ticked box does
        // nothing. The events are then processed so that work posted by the toggle is done before
        // the test looks at the files.
        test::Controls(run_.Form()).scheduleBox->setChecked(on);
        QCoreApplication::processEvents();
    }

    // systemd-analyze verify on the units written, as the user manager would read them: any
    // complaint, also one systemd only warns about, is returned.
    QString VerifyComplaints() const
    {
        const QTemporaryDir runtime;  // the user manager verify starts wants a runtime folder
        QProcess verify;
        // The units are passed by bare name, so they are looked up in this folder.
        verify.setWorkingDirectory(UnitFolder());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        verify.setProcessEnvironment(environment);
        // Warnings go to stderr; merged, they are part of what readAll returns below.
        verify.setProcessChannelMode(QProcess::MergedChannels);
        verify.start(QStringLiteral("/usr/bin/systemd-analyze"),
                     {QStringLiteral("--user"), QStringLiteral("verify"), QStringLiteral("--man=no"), kDailyTimerName,
                      kDailyServiceName});
        // A program that could not be started also ends up here, since waitForFinished returns
        // false for it as well.
        if (!verify.waitForFinished(60000)) return QStringLiteral("systemd-analyze did not finish");
        const QString said = QString::fromLocal8Bit(verify.readAll());
        // Output counts as a failure even with exit code 0, because systemd may warn about a line,
        // ignore it and still succeed.
        if (verify.exitCode() != 0 || !said.isEmpty()) return QStringLiteral("status %1: %2").arg(verify.exitCode()).arg(said);
        return {};
    }

    // The order of these members matters: the variables take their paths from home_, and run_
    // builds its window only once the variables are set. Destruction goes the other way, so the
    // window is gone before its folder is removed.
    QTemporaryDir home_;
    test::ScopedVariable path_;
    test::ScopedVariable config_;
    test::ScopedVariable calls_;
    test::ScopedVariable next_;
    test::DemoRun run_;
};

TEST_F(WindowOnSystemd, TickingWritesUnitsSystemdAcceptsAndUntickingRemovesThem)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/systemd-analyze"))) GTEST_SKIP() << "systemd-analyze is not installed";
    run_.Show();
    const test::Controls controls(run_.Form());
    EXPECT_TRUE(controls.scheduleBox->isEnabled());
    EXPECT_FALSE(controls.scheduleBox->isChecked()) << "no timer yet";

    Tick(true);
    const QString service = Read(QDir(UnitFolder()).filePath(kDailyServiceName));
    const QString timer = Read(QDir(UnitFolder()).filePath(kDailyTimerName));
    ASSERT_FALSE(service.isEmpty());
    ASSERT_FALSE(timer.isEmpty());
    EXPECT_EQ(VerifyComplaints(), "");
    // The words are joined without quotes, which holds only while none of these paths needs
    // quoting; the next test takes paths that do.
    EXPECT_EQ(UnitValue(service, QStringLiteral("ExecStart")),
              QStringList({QStringLiteral(KADRUM_CLI_PATH), "--searches", SearchesFile(), "--out-dir",
                           run_.OutputFolder(), "--only-new", "--scheduled"})
                  .join(u' '));
    EXPECT_EQ(UnitValue(service, QStringLiteral("WorkingDirectory")), run_.AccountFolder());
    EXPECT_EQ(UnitValue(timer, QStringLiteral("OnCalendar")), "*-*-* 08:00:00");
    // With Persistent, systemd makes up for a start missed while the timer was inactive, such as
    // when the computer was off at 08:00.
    EXPECT_EQ(UnitValue(timer, QStringLiteral("Persistent")), "true");
    EXPECT_TRUE(QFile::exists(SearchesFile()));
    const QStringList madeCalls = Calls();
    EXPECT_TRUE(madeCalls.contains("--user daemon-reload"));
    EXPECT_TRUE(madeCalls.contains("--user enable kadrum-daily.timer"));
    EXPECT_TRUE(madeCalls.contains("--user restart kadrum-daily.timer"));
    EXPECT_TRUE(controls.scheduleBox->isChecked());
    EXPECT_EQ(controls.nextRunLabel->text(), "Следующий сбор: завтра в 09:30") << "as systemctl answered";

    Tick(false);
    EXPECT_FALSE(QFile::exists(QDir(UnitFolder()).filePath(kDailyServiceName)));
    EXPECT_FALSE(QFile::exists(QDir(UnitFolder()).filePath(kDailyTimerName)));
    // Only the calls made since the snapshot are checked. Ticking also made a daemon-reload, so
    // searching the whole list would find that one even if unticking made none.
    const QStringList removeCalls = Calls().mid(madeCalls.size());
    EXPECT_TRUE(removeCalls.contains("--user disable --now kadrum-daily.timer"));
    EXPECT_TRUE(removeCalls.contains("--user daemon-reload"));
    EXPECT_FALSE(controls.scheduleBox->isChecked());
    EXPECT_EQ(controls.nextRunLabel->text(), "");
}

// Paths with a space, % and $ in them are taken by systemd as they are.
TEST_F(WindowOnSystemd, AwkwardPathsStaySystemdsValidWords)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/systemd-analyze"))) GTEST_SKIP() << "systemd-analyze is not installed";
    const QString folder = home_.filePath(QStringLiteral("Мои программы 100% $HOME"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = QDir(folder).filePath(QStringLiteral("kadrum-cli"));
    // A link to the real program, since verify also complains about a command that does not exist
    // or cannot be executed.
    ASSERT_TRUE(QFile::link(QStringLiteral(KADRUM_CLI_PATH), program));
    // Apply is called directly, without the window, and an empty string means it succeeded.
    // Unescaped, the space would split a word, `%` would start a specifier and `$HOME` would be
    // expanded.
    ASSERT_EQ(SystemDailySchedule()->Apply(QTime(8, 0), {program, {"--out-dir", folder}, folder}), "");
    EXPECT_EQ(VerifyComplaints(), "");
}

TEST_F(WindowOnSystemd, WithoutAUserManagerTheWindowSaysSoAndOffersACrontabLine)
{
    // Set before the window below is built. The fixture's own run_ was built without this
    // variable, so the test needs a second run.
    const test::ScopedVariable noManager("KADRUM_SYSTEMCTL_NO_MANAGER", "1");
    test::DemoRun run(0, test::SmallBoard(), [](RunOptions options, WindowServices services) {
        services.dailySchedule = SystemDailySchedule();
        services.commandLineProgram = QStringLiteral("/usr/bin/kadrum-cli");
        return std::make_unique<MainWindow>(options, services);
    });
    const test::Controls controls(run.Form());
    EXPECT_FALSE(controls.scheduleBox->isEnabled());
    EXPECT_EQ(controls.nextRunLabel->text(), "Расписание недоступно: на этом компьютере нет пользовательского systemd.");
    auto* copy = run.Form().findChild<QPushButton*>(QStringLiteral("copyManualLineButton"));
    ASSERT_NE(copy, nullptr);
    // In crontab's fields `0 8 * * *` is minute 0 of hour 8 on every day. The line changes folder
    // itself, as a crontab entry has no counterpart to WorkingDirectory, and the single quotes
    // keep each path one shell word.
    EXPECT_EQ(copy->toolTip(), QStringLiteral("0 8 * * * cd '%1' && '/usr/bin/kadrum-cli' '--searches' '%2' '--out-dir' "
                                              "'%3' '--only-new' '--scheduled'")
                                   .arg(run.AccountFolder(), SearchesFile(), run.OutputFolder()));
    EXPECT_FALSE(QDir(UnitFolder()).exists()) << "nothing written";
}

}  // namespace
}  // namespace kadrum
