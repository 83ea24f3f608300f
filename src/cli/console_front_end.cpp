/*
 * Shows a run as two streams: log entries as permanent lines on one device, and a single progress
 * line rewritten in place on another. Show only updates the stored bars and pause and then redraws
 * from them, so each redraw needs no event of its own. progressShown_ tells whether a progress
 * line is on screen and has to be wiped before other text.
 */
#include "console_front_end.h"

#include "system/desktop.h"

#include <QCoreApplication>
#include <QFileDevice>

namespace kadrum {

ConsoleFrontEnd::ConsoleFrontEnd(QStringList addresses, QIODevice& out, QIODevice* progress, bool openResults)
    : addresses_(std::move(addresses)), out_(out), progress_(progress), openResults_(openResults)
{
    // A page maximum of 0 means the number of pages is not known yet, and DrawProgress then leaves
    // the bars out.
    vacancyBar_.SetMaximum(0);
    pageBar_.SetMaximum(0);
}

void ConsoleFrontEnd::FollowLog(const RunLog& log)
{
    // The connection has no context object, so it lasts as long as the log does: this front end
    // must outlive the log's last entry.
    QObject::connect(&log, &RunLog::EntryAdded, [this](const LogEntry& entry) { Print(entry); });
}

void ConsoleFrontEnd::Print(const LogEntry& entry)
{
    // Both devices may be the same terminal, so the progress line is wiped first, or the entry
    // would be written onto its end.
    if (progressShown_) FinishProgress();
    for (const QString& line : entry.Lines()) {
        out_.write(line.toUtf8());
        out_.write("\n");
    }
    // Pushes the entry out before the progress line is redrawn beneath it. Devices that are not
    // files have no flush to call.
    if (auto* file = qobject_cast<QFileDevice*>(&out_)) file->flush();
    DrawProgress();
}

void ConsoleFrontEnd::Show(const RunEvent& event)
{
    std::visit(Overloaded{
                   [this](const report::PageBar& shown) {
                       pageBar_ = BarState(shown.bar);
                       DrawProgress();
                   },
                   [this](const report::VacancyBar& shown) {
                       vacancyBar_ = BarState(shown.bar);
                       DrawProgress();
                   },
                   [this](const report::CardStep& step) {
                       vacancyBar_ = BarState(step.bar);
                       DrawProgress();
                   },
                   [this](const report::BarsZeroed&) {
                       // Only the positions go back; the maxima are not touched, so a known page
                       // count stays on the line.
                       vacancyBar_.SetPosition(0);
                       pageBar_.SetPosition(0);
                       DrawProgress();
                   },
                   [this](const report::Pause& shown) {
                       pause_ = shown.pause;
                       DrawProgress();
                   },
                   [this](const report::ResultsSaved& saved) { savedFiles_.append(saved.path); },
                   [this](const report::ResultsOpened& opened) { OpenResultsFile(opened.path); },
                   [](const auto&) {},
               },
               event);
}

void ConsoleFrontEnd::OpenResultsFile(const QString& path)
{
    if (!openResults_) return;
    // An empty text means the file was opened.
    const QString problem = OpenWithDefaultProgram(path);
    if (!problem.isEmpty())
        out_.write((QStringLiteral("Не удалось открыть файл результатов: ") + problem + u'\n').toUtf8());
}

// "страница 1 из 3, вакансия 2 из 20 — пауза, продолжим через 28 с"; the pages and vacancies once
// the number of pages is known, the pause whenever there is one.
void ConsoleFrontEnd::DrawProgress()
{
    if (!progress_) return;
    QStringList parts;
    if (pageBar_.Maximum() > 0) {
        parts.append(QStringLiteral("страница %1 из %2, вакансия %3 из %4")
                         .arg(pageBar_.Position())
                         .arg(pageBar_.Maximum())
                         .arg(vacancyBar_.Position())
                         .arg(vacancyBar_.Maximum()));
    }
    if (pause_.paused) parts.append(PauseText(pause_));
    if (parts.isEmpty()) {
        FinishProgress();
        return;
    }
    // Return to the first column and erase the line, so a shorter text leaves no tail of a longer
    // one. No newline follows, which keeps the next redraw on the same line.
    progress_->write((QStringLiteral("\r\x1b[2K") + parts.join(QStringLiteral(" — "))).toUtf8());
    progressShown_ = true;
}

void ConsoleFrontEnd::FinishProgress()
{
    // Repeated calls write nothing, so callers need not check first.
    if (!progress_ || !progressShown_) return;
    progress_->write("\r\x1b[2K");
    progressShown_ = false;
}

}  // namespace kadrum
