#pragma once

#include "clickable_line_edit.h"
#include "run/front_end.h"
#include "gradient_progress_bar.h"
#include "run/run_controller.h"
#include "window_services.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace kadrum {

// The program's window: the search address, START, пауза, стоп, the log and the two bars. It is the
// run's front end; START, пауза, стоп and the resume timer act on the run through RunController.
class MainWindow : public QWidget, public FrontEnd {
    Q_OBJECT
public:
    MainWindow(RunOptions options, WindowServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The controls, top to bottom; the window owns them.
    QLabel* Label1 = nullptr;
    ClickableLineEdit* UrlEdit = nullptr;
    QPushButton* PauseButton = nullptr;
    QPushButton* StopButton = nullptr;
    QPushButton* StartButton = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* LogsMemo = nullptr;
    GradientProgressBar* ProgressBar = nullptr;        // vacancies of the current result page
    GradientProgressBar* StagesProgressBar = nullptr;  // result pages
    QTimer* ResumeTimer = nullptr;

    // The worker of the current run; null when idle.
    HarvestWorker* CurrentScraper() const { return controller_.CurrentScraper(); }

    // Handlers.
    void FormShow();
    void StartButtonClick();
    void PauseButtonClick();
    void StopButtonClick();
    void ResumeTimerTimer();
    void UrlEditClick();
    // True when the key was Enter, which acts as START; other keys are left to the field.
    bool UrlEditKeyPress(const QKeyEvent& event);

    // FrontEnd.
    void AppendLog(const QString& text) override;
    void ClearLog() override;
    QString LogText() const override;
    QString AddressText() const override;
    void SetInputEnabled(bool enabled) override;
    void ShowVacancyBar(const ProgressBarState& bar) override;
    void ShowStagesBar(const ProgressBarState& bar) override;
    void ZeroBarPositions() override;
    void ProcessPendingEvents() override;
    void ArmResumeTimer(int intervalMs) override;
    void OpenResultsFile(const QString& path) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls(const QString& siteBaseAddress);
    void PlaceControls();
    void OnRunFinished();

    WindowServices services_;
    RunController controller_;
    bool shownBefore_ = false;
    bool closeWhenRunEnds_ = false;
};

}  // namespace kadrum
