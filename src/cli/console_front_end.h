#pragma once

#include "run/front_end.h"

#include <QIODevice>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace kadrum {

// The run's front end on a terminal: log lines go to `out` as UTF-8, one per line; a one-line
// progress display goes to `progress` when that is a terminal.
class ConsoleFrontEnd : public FrontEnd {
public:
    ConsoleFrontEnd(QString address, QIODevice& out, QIODevice* progress, bool openResults);

    // Called when the resume timer fires.
    void SetResumeHandler(std::function<void()> handler) { resumeHandler_ = std::move(handler); }

    void AppendLog(const QString& text) override;
    void ClearLog() override;
    QString LogText() const override;
    QString AddressText() const override { return address_; }
    void SetInputEnabled(bool) override {}
    void ShowVacancyBar(const ProgressBarState& bar) override;
    void ShowStagesBar(const ProgressBarState& bar) override;
    void ZeroBarPositions() override;
    void ProcessPendingEvents() override;
    void ArmResumeTimer(int intervalMs) override;
    void OpenResultsFile(const QString& path) override;

    QString LastResultsFile() const { return lastResultsFile_; }
    // Ends the progress display's line so that what follows starts on a fresh line.
    void FinishProgress();

private:
    void DrawProgress();

    QString address_;
    QIODevice& out_;
    QIODevice* progress_;
    bool openResults_;
    QStringList lines_;
    ProgressBarState vacancyBar_;
    ProgressBarState stagesBar_;
    bool progressShown_ = false;
    QTimer resumeTimer_;
    std::function<void()> resumeHandler_;
    QString lastResultsFile_;
};

}  // namespace kadrum
