#pragma once

// What the gui tests share: a window whose desktop services only record, and a window working on
// a demo board of its own with an account file and an output folder in a temporary folder.
#include "demo_board.h"
#include "fake_daily_schedule.h"
#include "main_window.h"

#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>

namespace kadrum::test {

struct RecordedServices {
    QStringList warnings;
    int endProgramCalls = 0;
    QStringList openedFiles;
    bool filesOpen = true;  // what the opener answers: whether a program took the file
    QStringList openedFolders;
    bool foldersOpen = true;  // what the folder opener answers: whether a file manager took it
    QString folderToChoose;  // the folder dialog's answer; empty: cancelled
    QStringList continueQuestions;
    bool continueAnswer = false;  // the answer to every question about an interrupted harvest
    std::function<void(const QString& question)> whileAsked;  // runs before the answer, when set
    QList<AccountQuestion> accountQuestions;
    // The answers to the account dialog, in turn; once used up, or when empty: cancelled.
    QList<Account> accountAnswers;
    std::function<void(const AccountQuestion& question)> whileAskedForAccount;  // before the answer
    std::shared_ptr<FakeDailySchedule> schedule = std::make_shared<FakeDailySchedule>();
};

// A folder as the program's own folder is after unpacking: where the TLS library ships beside the
// program (Windows), it is there. Made once, in the tests' working folder.
QString UnpackedProgramFolder();

// Services that write into `record`; the start-up tests look at `executableFolder`, which takes
// files; the documents folder is one that does not exist; the daily schedule is record's fake, the
// searches file goes beside the tests' settings.
WindowServices RecordingServices(RecordedServices& record, const QString& executableFolder = UnpackedProgramFolder());

// Two result pages of three vacancies each.
demo::BoardOptions SmallBoard();

class DemoRun {
public:
    // Makes the window; tests may put a subclass in its place.
    using FormFactory = std::function<std::unique_ptr<MainWindow>(RunOptions, WindowServices)>;

    explicit DemoRun(int retryPauseMs = 0, demo::BoardOptions boardOptions = SmallBoard(),
                     const FormFactory& makeForm = {});
    ~DemoRun();

    demo::DemoBoard& Board() { return *board_; }
    MainWindow& Form() { return *form_; }
    RecordedServices& Recorded() { return recorded_; }
    const RecordedServices& Recorded() const { return recorded_; }
    QString OutputFolder() const;
    // Where the run reads account.txt.
    QString AccountFolder() const { return folder_.path(); }
    // results-*.csv and log-*.txt written so far.
    QStringList ResultsFiles() const;
    QStringList LogFiles() const;

    // Every vacancy card answers with `step` from now on.
    void ScriptAllCards(const demo::ScriptStep& step);
    // Shows the window and lets its first showing run.
    void Show();
    // True once the run has ended (no current worker) within the time.
    bool WaitUntilIdle(std::chrono::milliseconds timeout = std::chrono::seconds(30));

private:
    QTemporaryDir folder_;
    std::unique_ptr<demo::DemoBoard> board_;  // outlives the window
    RecordedServices recorded_;
    std::unique_ptr<MainWindow> form_;
};

// The window's controls, found by their object names.
struct Controls {
    explicit Controls(const MainWindow& window);

    QLabel* addressLabel;
    AddressField* addressEdit;
    OutputFolderRow* folderRow;
    DailyScheduleRow* scheduleRow;
    QCheckBox* scheduleBox;
    QTimeEdit* scheduleTime;
    QLabel* nextRunLabel;
    QCheckBox* onlyNewBox;
    ElidedPathLabel* folderPath;
    QPushButton* chooseFolderButton;
    QPushButton* openFolderButton;
    QPushButton* pauseButton;
    QPushButton* stopButton;
    QPushButton* startButton;
    QLabel* logLabel;
    ElidedLabel* statusLabel;
    QPlainTextEdit* logView;
    GradientProgressBar* vacancyBar;
    GradientProgressBar* pageBar;
};

// The log area's lines.
QStringList LogLines(const MainWindow& form);
// How many log lines carry `text` after their date-time (or are `text` alone).
int CountLogLines(const MainWindow& form, const QString& text);
// True once some log line carries `text` within the time.
bool WaitForLogLine(const MainWindow& form, const QString& text,
                    std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace kadrum::test
