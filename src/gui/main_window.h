#pragma once

#include "clickable_line_edit.h"
#include "elided_label.h"
#include "gradient_progress_bar.h"
#include "log_view_feeder.h"
#include "run/front_end.h"
#include "run/run_controller.h"
#include "run_status.h"
#include "window_services.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <memory>

namespace kadrum {

// The window's title; a pause and the run's count add to it.
inline const QString kWindowTitle = QStringLiteral("Парсер Kadrum");

// "Парсер Kadrum", "Парсер Kadrum — 120 из 2000", "Парсер Kadrum — пауза — 120 из 2000",
// "Парсер Kadrum — пауза, продолжим через 28 с — 120 из 2000".
QString WindowTitle(const PauseState& pause, const QString& count);

// "Остановить сбор и закрыть окно? Собранные данные останутся в файле partial-results-….csv"; the
// question alone when the run has no partial file yet.
QString CloseQuestion(const QString& partialFileName);

// The program's window: the search address, START, пауза, стоп, the run's status line, the log and
// the two bars. It is the run's front end and shows the run log; START, пауза, стоп and the resume
// timer act on the run through RunController. Its controls carry object names (addressEdit,
// startButton, pauseButton, stopButton, statusLabel, logView, vacancyBar, pageBar) by which tests
// find them.
class MainWindow : public QWidget, public FrontEnd {
    Q_OBJECT
public:
    MainWindow(RunOptions options, WindowServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    RunController& Run() { return controller_; }
    // The worker of the current run; null when idle.
    HarvestWorker* CurrentWorker() const { return controller_.CurrentWorker(); }
    // The log area's text, lines separated by "\n", every line logged so far included.
    QString LogText() const;
    void SetAddressText(const QString& address);

    // FrontEnd.
    QString AddressText() const override;
    // Input off for the length of a run; пауза and стоп on for it only.
    void SetInputEnabled(bool enabled) override;
    void ShowVacancyBar(const ProgressBarState& bar) override;
    void ShowPageBar(const ProgressBarState& bar) override;
    void ZeroBarPositions() override;
    // The status line and the count in the title.
    void ShowCounts(const RunCounts& counts) override;
    // "Парсер Kadrum — пауза", "Парсер Kadrum — пауза, продолжим через 28 с" in the title; пауза
    // says "продолжить" while the run is paused by hand.
    void ShowPause(const PauseState& pause) override;
    bool OpensResultsFiles() const override { return true; }
    void OpenResultsFile(const QString& path) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls(const QString& siteBaseAddress);
    void PlaceControls();
    // The first showing: the start-up tests, then the greeting.
    void GreetOnFirstShow();
    void ShowLogEntry(const LogEntry& entry);
    // The title and the status line as the run's pause and counts stand.
    void ShowRunStatus();
    void OnRunFinished();

    WindowServices services_;
    RunController controller_;
    RunStatus runStatus_;
    PauseState pause_;

    // The controls, top to bottom; the window owns them.
    QLabel* addressLabel_ = nullptr;
    ClickableLineEdit* addressEdit_ = nullptr;
    QPushButton* pauseButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QLabel* logLabel_ = nullptr;
    ElidedLabel* statusLabel_ = nullptr;  // the run's counts, right of "Логи"
    QPlainTextEdit* logView_ = nullptr;
    std::unique_ptr<LogViewFeeder> logFeeder_;
    GradientProgressBar* vacancyBar_ = nullptr;  // vacancies of the current result page
    GradientProgressBar* pageBar_ = nullptr;     // result pages

    // What changes with every card (the vacancy bar, the status line and title) is shown through it.
    ShowThrottle* runDisplay_ = nullptr;
    ProgressBarState vacancyBarState_;

    bool shownBefore_ = false;
    bool closeWhenRunEnds_ = false;
};

}  // namespace kadrum
