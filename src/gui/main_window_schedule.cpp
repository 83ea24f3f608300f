// The daily harvest: kadrum-cli started every day by the system's scheduler with the window's
// searches, folder and account.
#include "main_window.h"
#include "window_settings.h"

#include <QDir>
#include <QSaveFile>

namespace kadrum {
namespace {

const QString kSearchesFileName = QStringLiteral("searches.txt");

}  // namespace

ScheduledCommand MainWindow::DailyHarvestCommand() const
{
    const QString searches = QDir(services_.settingsFolder).filePath(kSearchesFileName);
    return {QDir::toNativeSeparators(services_.commandLineProgram),
            {QStringLiteral("--searches"), QDir::toNativeSeparators(searches), QStringLiteral("--out-dir"),
             QDir::toNativeSeparators(OutputFolder()), QStringLiteral("--only-new"), QStringLiteral("--scheduled")},
            QDir::toNativeSeparators(QDir(controller_.Options().accountFolder).absolutePath())};
}

QString MainWindow::WriteSearchesFile()
{
    QDir().mkpath(services_.settingsFolder);
    const QString path = QDir(services_.settingsFolder).filePath(kSearchesFileName);
    QSaveFile file(path);
    const QByteArray lines = (Addresses().join(u'\n') + u'\n').toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size() || !file.commit()) {
        scheduleRow_->ShowNote(QStringLiteral("Не удалось записать список поисков %1: %2")
                                   .arg(QDir::toNativeSeparators(path), file.errorString()));
        return {};
    }
    return path;
}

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
    } else {
        return;  // the row says why
    }
    ShowDailySchedule();
    if (!problem.isEmpty()) scheduleRow_->ShowNote(problem);
}

void MainWindow::KeepDailyScheduleCurrent()
{
    if (!services_.dailySchedule || !scheduleRow_->IsOn()) return;
    DailyScheduleChanged();
}

}  // namespace kadrum
