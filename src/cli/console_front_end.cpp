#include "console_front_end.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QProcess>

namespace kadrum {

ConsoleFrontEnd::ConsoleFrontEnd(QString address, QIODevice& out, QIODevice* progress, bool openResults)
    : address_(std::move(address)), out_(out), progress_(progress), openResults_(openResults)
{
    vacancyBar_.SetMaximum(0);
    stagesBar_.SetMaximum(0);
    resumeTimer_.setSingleShot(true);
    QObject::connect(&resumeTimer_, &QTimer::timeout, [this] {
        if (resumeHandler_) resumeHandler_();
    });
}

void ConsoleFrontEnd::AppendLog(const QString& text)
{
    const QStringList newLines = text.split(u'\n');
    if (progressShown_) FinishProgress();
    for (const QString& line : newLines) {
        lines_.append(line);
        out_.write(line.toUtf8());
        out_.write("\n");
    }
    if (auto* file = qobject_cast<QFileDevice*>(&out_)) file->flush();
    DrawProgress();
}

void ConsoleFrontEnd::ClearLog() { lines_.clear(); }

QString ConsoleFrontEnd::LogText() const { return lines_.join(u'\n'); }

void ConsoleFrontEnd::ShowVacancyBar(const ProgressBarState& bar)
{
    vacancyBar_ = bar;
    DrawProgress();
}

void ConsoleFrontEnd::ShowStagesBar(const ProgressBarState& bar)
{
    stagesBar_ = bar;
    DrawProgress();
}

void ConsoleFrontEnd::ZeroBarPositions()
{
    vacancyBar_.SetPosition(0);
    stagesBar_.SetPosition(0);
    DrawProgress();
}

void ConsoleFrontEnd::ProcessPendingEvents() { QCoreApplication::processEvents(); }

void ConsoleFrontEnd::ArmResumeTimer(int intervalMs) { resumeTimer_.start(intervalMs); }

void ConsoleFrontEnd::OpenResultsFile(const QString& path)
{
    lastResultsFile_ = path;
    // The path goes to the opener as one argument, never through a shell.
    if (openResults_ && !QProcess::startDetached(QStringLiteral("xdg-open"), {path}))
        out_.write(QStringLiteral("Не удалось открыть файл результатов: нет программы xdg-open (пакет xdg-utils)\n").toUtf8());
}

void ConsoleFrontEnd::DrawProgress()
{
    if (!progress_ || stagesBar_.Maximum() == 0) return;
    const QString text = QStringLiteral("\r\x1b[2Kстраница %1 из %2, вакансия %3 из %4")
                             .arg(stagesBar_.Position())
                             .arg(stagesBar_.Maximum())
                             .arg(vacancyBar_.Position())
                             .arg(vacancyBar_.Maximum());
    progress_->write(text.toUtf8());
    progressShown_ = true;
}

void ConsoleFrontEnd::FinishProgress()
{
    if (!progress_ || !progressShown_) return;
    progress_->write("\r\x1b[2K");
    progressShown_ = false;
}

}  // namespace kadrum
