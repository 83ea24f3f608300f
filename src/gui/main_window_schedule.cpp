// The daily harvest: kadrum-cli started every day by the system's scheduler with the window's
// searches, folder and account.
#include "files/account_file.h"
#include "files/results_file.h"
#include "files/results_reader.h"
#include "files/vacancy_history.h"
#include "main_window.h"
#include "window_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace kadrum {
namespace {

// Shared by WriteSearchesFile and DailyHarvestCommand, so the file that is written is the one the
// scheduled command is told to read.
const QString kSearchesFileName = QStringLiteral("searches.txt");
// The runs read back to find the schedule's last one among those started by hand.
constexpr int kRunsLookedAt = 50;

// The target is a word, not an address: ScheduledRunLinkActivated compares it to choose what to
// do. Neither argument is escaped here, so pass only text that is already fit for HTML.
QString Link(const QString& target, const QString& text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(target, text);
}

}  // namespace

// ShowDailySchedule asks about this same command that DailyScheduleChanged applies. The output
// folder is part of it, so a change of folder means applying the schedule again.
ScheduledCommand MainWindow::DailyHarvestCommand() const
{
    const QString searches = QDir(services_.settingsFolder).filePath(kSearchesFileName);
    // --only-new is always passed, whatever the window's box says. The account folder is made
    // absolute so that it does not depend on the directory the window was started in.
    return {QDir::toNativeSeparators(services_.commandLineProgram),
            {QStringLiteral("--searches"), QDir::toNativeSeparators(searches), QStringLiteral("--out-dir"),
             QDir::toNativeSeparators(OutputFolder()), QStringLiteral("--only-new"), QStringLiteral("--scheduled")},
            QDir::toNativeSeparators(QDir(controller_.Options().accountFolder).absolutePath())};
}

// Returns the path written, or an empty string once the row's note says what failed.
// DailyScheduleChanged relies on that to stop without touching the note.
QString MainWindow::WriteSearchesFile()
{
    QDir().mkpath(services_.settingsFolder);
    const QString path = QDir(services_.settingsFolder).filePath(kSearchesFileName);
    // QSaveFile replaces the old list only at commit, so a failed write leaves the previous
    // searches in place for the daily run.
    QSaveFile file(path);
    const QByteArray lines = (Addresses().join(u'\n') + u'\n').toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size() || !file.commit()) {
        scheduleRow_->ShowNote(QStringLiteral("Не удалось записать список поисков %1: %2")
                                   .arg(QDir::toNativeSeparators(path), file.errorString()));
        return {};
    }
    return path;
}

// Whether the row is on comes from the scheduler's own next run, not from what the window
// remembers. Each path that gets past the null check sets the note anew.
void MainWindow::ShowDailySchedule()
{
    DailySchedule* schedule = services_.dailySchedule.get();
    scheduleRow_->setVisible(schedule != nullptr);
    if (!schedule) return;
    const ScheduleAvailability availability = schedule->Availability(scheduleRow_->Time(), DailyHarvestCommand());
    if (!availability.available) {
        scheduleRow_->ShowSchedule(false, scheduleRow_->Time());
        scheduleRow_->SetScheduleEnabled(false);
        scheduleRow_->ShowNote(availability.reason, availability.manualLine);
        return;
    }
    const std::optional<QDateTime> next = schedule->NextRun();
    scheduleRow_->ShowSchedule(next.has_value(), scheduleRow_->Time());
    scheduleRow_->ShowNote(next ? NextRunText(*next, QDateTime::currentDateTime()) : QString());
}

// Turning the row on, or changing it while on, writes the searches first and applies the command
// after, so the schedule is never applied without a freshly written list. The time is remembered
// even when the schedule is being removed.
void MainWindow::DailyScheduleChanged()
{
    DailySchedule* schedule = services_.dailySchedule.get();
    if (!schedule) return;
    RememberDailyTime(scheduleRow_->Time());
    QString problem;
    if (!scheduleRow_->IsOn()) {
        problem = schedule->Remove();
    } else if (!WriteSearchesFile().isEmpty()) {
        problem = schedule->Apply(scheduleRow_->Time(), DailyHarvestCommand());
        // Kept only when the schedule was really applied: ScheduledRunDue counts no run due at or
        // before this moment.
        if (problem.isEmpty()) RememberDailyScheduleMade(QDateTime::currentDateTime());
    } else {
        return;  // the row says why
    }
    ShowDailySchedule();
    // Comes after ShowDailySchedule, which sets the note itself and would wipe the problem out.
    if (!problem.isEmpty()) scheduleRow_->ShowNote(problem);
}

void MainWindow::KeepDailyScheduleCurrent()
{
    if (!services_.dailySchedule || !scheduleRow_->IsOn()) return;
    DailyScheduleChanged();
}

// The last moment the schedule should have run, taken as one day before the next run. With the
// next on Tuesday at 09:00, the due one is Monday at 09:00; a schedule made on Monday at 12:00
// gives nothing, one made on Sunday gives Monday at 09:00.
std::optional<QDateTime> MainWindow::ScheduledRunDue() const
{
    if (!services_.dailySchedule || !scheduleRow_->IsOn()) return std::nullopt;
    const std::optional<QDateTime> next = services_.dailySchedule->NextRun();
    if (!next) return std::nullopt;
    const QDateTime due = next->addDays(-1);
    const QDateTime made = LoadRememberedWindow().dailyScheduleMade;
    if (!made.isValid() || due <= made) return std::nullopt;
    return due;
}

// Keeps the news in scheduledNews_ for the link handler, which acts on the run stored there. The
// label stays hidden when there is nothing to tell.
void MainWindow::ShowScheduledRunNews()
{
    scheduledNews_.reset();
    scheduledRunLabel_->hide();
    const QString history = controller_.Options().HistoryPath();
    QList<RecordedRun> runs;
    // With no history, or one that can't be read, the list stays empty and the due time alone is
    // left to judge by.
    if (QFileInfo::exists(history)) {
        Result<QList<RecordedRun>> read = VacancyHistory::ReadRuns(history, kRunsLookedAt);
        if (read) runs = std::move(read).Value();
    }
    scheduledNews_ = LastScheduledRunNews(runs, ScheduledRunDue(), QDateTime::currentDateTime());
    if (!scheduledNews_) return;

    using Kind = ScheduledRunNews::Kind;
    QStringList links;
    // Going on needs the partial file's rows, so that link is offered only when the run recorded
    // such a file.
    const bool hasPartial = scheduledNews_->run && !scheduledNews_->run->partialFile.isEmpty();
    switch (scheduledNews_->kind) {
    case Kind::NewVacancies: links << Link(QStringLiteral("open"), QStringLiteral("Открыть")); break;
    case Kind::Gaps:
        links << Link(QStringLiteral("open"), QStringLiteral("Открыть"));
        if (hasPartial) links << Link(QStringLiteral("continue"), QStringLiteral("Догрузить"));
        break;
    case Kind::Stopped:
        if (hasPartial) links << Link(QStringLiteral("continue"), QStringLiteral("Догрузить"));
        break;
    case Kind::Refused: links << Link(QStringLiteral("account"), QStringLiteral("Проверить логин и пароль")); break;
    case Kind::NotSaved: links << Link(QStringLiteral("folder"), QStringLiteral("Открыть папку")); break;
    case Kind::NothingNew:
    case Kind::NotRun: break;
    }
    // The news text is escaped before the links are added, so that their tags stay tags.
    QString line = scheduledNews_->text.toHtmlEscaped();
    if (!links.isEmpty()) line += QStringLiteral(" — ") + links.join(QStringLiteral(" · "));
    scheduledRunLabel_->setText(line);
    scheduledRunLabel_->setToolTip(scheduledNews_->text);
    scheduledRunLabel_->show();
    PlaceControls();
}

void MainWindow::ScheduledRunLinkActivated(const QString& link)
{
    // News may come without a run; every link below, and ContinueScheduledRun, needs one.
    if (!scheduledNews_ || !scheduledNews_->run) return;
    const RecordedRun& run = *scheduledNews_->run;
    if (link == u"open") {
        const QString workbook = WorkbookFileName(run.resultsFile);
        // The workbook is preferred; without one on disk the results file itself is opened.
        OpenResultsFile(QFileInfo::exists(workbook) ? workbook : run.resultsFile);
    } else if (link == u"continue") {
        ContinueScheduledRun();
    } else if (link == u"account") {
        const QString folder = controller_.Options().accountFolder;
        // Only the account is asked for and saved here; no harvest starts after it.
        AskForAccount(QStringLiteral("Сайт не принял логин и пароль при сборе по расписанию."),
                      ReadAccountFile(folder).account.login);
    } else if (link == u"folder") {
        const QString folder = QFileInfo(run.partialFile).absolutePath();
        if (services_.openFolder && !services_.openFolder(folder)) {
            controller_.Log().AddEvent(QStringLiteral("Не удалось открыть папку: %1 — откройте её вручную")
                                           .arg(QDir::toNativeSeparators(folder)));
        }
    }
}

void MainWindow::ContinueScheduledRun()
{
    // A copy, so the run's data outlasts any change to scheduledNews_ while the harvest is being
    // started.
    const RecordedRun run = *scheduledNews_->run;
    const Result<QList<VacancyRow>> rows = ReadResultsFile(run.partialFile);
    if (!rows) {
        controller_.Log().AddEvent(rows.Error().message);
        return;
    }
    // Must come before AccountReadyToSignIn, which builds its search list from the address field.
    addressEdit_->setPlainText(run.searches.join(u'\n'));
    if (!AccountReadyToSignIn()) return;
    refusedLogin_.reset();
    resultsSaved_ = false;
    lastSavedResults_.clear();
    controller_.SetResumedHarvest(run.partialFile, *rows);
    continuedFrom_ = run.partialFile;
    // The run's own setting is used rather than the window's box.
    controller_.SetOnlyNew(run.onlyNew);
    if (controller_.Start()) return;
    // The start was refused, so the rows are dropped; otherwise the next START would carry them
    // into another harvest.
    controller_.SetResumedHarvest({}, {});
    continuedFrom_.clear();
}

}  // namespace kadrum
