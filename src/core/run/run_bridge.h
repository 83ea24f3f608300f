#pragma once

#include "board/vacancy_row.h"
#include "run/failure_policy.h"
#include "run/front_end.h"
#include "run/run_log.h"
#include "run/run_options.h"

#include <QList>

namespace kadrum {

// What a run shows, done on the main thread while the worker waits: the worker hands each report
// over with the values it shows. One bridge a worker.
class RunBridge {
public:
    RunBridge(FrontEnd& frontEnd, RunLog& log, const RunOptions& options);

    QString AddressText() const { return frontEnd_.AddressText(); }
    void Log(const QString& text) { log_.AddEvent(text); }

    // A new log, "Начинаем работу.", input disabled.
    void ReportRunStarted();
    // "Работа завершена", the log file saved, input enabled again.
    void ReportRunEnded();

    void ShowVacancyBar(int position, int maximum);
    void ShowPageBar(int position, int maximum);

    // The error line and, when the decision pauses the run, the pause line. True when it does.
    bool ReportError(const QString& message, const FailureDecision& decision);
    // "Сбор данных завершен"; with rows, the results file written (its path returned, else empty).
    // Throws ScrapeError when the file cannot be written.
    QString SaveResults(const QList<VacancyRow>& rows);
    // A results file written beside the first one (the workbook).
    void ResultsFileSaved(const QString& path) { frontEnd_.ResultsFileSaved(path); }
    // "Открываем файл с результатами", and the file handed to the front end.
    void OpenResults(const QString& path);

private:
    FrontEnd& frontEnd_;
    RunLog& log_;
    const RunOptions& options_;
};

// "Включаем паузу на 30 секунд", with the pause the run really takes.
QString PauseLine(int retryPauseMs);

}  // namespace kadrum
