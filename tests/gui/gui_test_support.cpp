/*
 * Gives the gui tests their two footings: window services that write into a RecordedServices
 * record instead of reaching the desktop, and a DemoRun that joins a demo board, a temporary
 * folder and a window pointed at both. The services refer to the record rather than own it, so the
 * record has to outlive the window made from them. A test acts on the window through Controls,
 * waits with helpers that keep the event loop turning, then reads the record, the output folder or
 * the log area.
 */
#include "gui_test_support.h"

#include "system/desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

namespace kadrum::test {
namespace {

// The window's control of that name; a missing one fails the test at once.
template <class Control>
Control* Find(const QWidget& window, const char* name, Qt::FindChildOptions options = Qt::FindDirectChildrenOnly)
{
    // findChild gives null when either the name or the type differs. With the default option a
    // control nested inside a row widget is not found either; those need the recursive search.
    auto* control = window.findChild<Control*>(QString::fromLatin1(name), options);
    // Throwing keeps a null pointer out of Controls, so a renamed control fails with its name
    // instead of crashing at first use.
    if (!control) throw std::logic_error(std::string("the window has no control named ") + name);
    return control;
}

}  // namespace

QString UnpackedProgramFolder()
{
    // The lambda runs at the first call; later calls return the same path even if the working
    // folder has changed since. A folder left by an earlier run is no obstacle, as mkpath succeeds
    // on an existing one.
    static const QString folder = [] {
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("unpacked-program"));
        QDir().mkpath(path);
        const QString library = TlsLibraryFileName();
        // Opening for writing creates an empty file and the temporary closes it at once: the
        // file's presence is what counts here, not its content.
        if (!library.isEmpty()) QFile(QDir(path).filePath(library)).open(QIODevice::WriteOnly);
        return path;
    }();
    return folder;
}

WindowServices RecordingServices(RecordedServices& record, const QString& executableFolder)
{
    WindowServices services;
    services.executableFolder = executableFolder;
    // The callbacks below capture the record by reference, so answers changed in it after the
    // window is made still take effect.
    services.showStartupWarning = [&record](const QString& text) { record.warnings.append(text); };
    services.endProgram = [&record] { ++record.endProgramCalls; };
    services.executableFolderWritable = true;
    services.documentsFolder = QDir::current().absoluteFilePath(QStringLiteral("no-documents"));
    services.openFile = [&record](const QString& path) {
        record.openedFiles.append(path);
        return record.filesOpen;
    };
    services.openFolder = [&record](const QString& folder) {
        record.openedFolders.append(folder);
        return record.foldersOpen;
    };
    services.chooseFolder = [&record](const QString&) { return record.folderToChoose; };
    services.confirmContinue = [&record](const QString& question) {
        record.continueQuestions.append(question);
        // The hook runs after the question is recorded and before the answer is read, so it can
        // inspect the question and still change continueAnswer.
        if (record.whileAsked) record.whileAsked(question);
        return record.continueAnswer;
    };
    services.askAccount = [&record](const AccountQuestion& question) -> std::optional<Account> {
        record.accountQuestions.append(question);
        if (record.whileAskedForAccount) record.whileAskedForAccount(question);
        // Checked after the hook, which may therefore add an answer of its own; an empty list
        // stands for a cancelled dialog.
        if (record.accountAnswers.isEmpty()) return std::nullopt;
        return record.accountAnswers.takeFirst();
    };
    services.dailySchedule = record.schedule;
    services.commandLineProgram = QDir::current().absoluteFilePath(QStringLiteral("kadrum-cli"));
    // The folder of the settings file now in use, so it follows the temporary path that the test
    // main sets.
    services.settingsFolder = QFileInfo(QSettings().fileName()).absolutePath();
    return services;
}

demo::BoardOptions SmallBoard()
{
    demo::BoardOptions options;
    options.vacancies = 6;
    options.limit = 3;
    return options;
}

DemoRun::DemoRun(int retryPauseMs, demo::BoardOptions boardOptions, const FormFactory& makeForm)
    : board_(std::make_unique<demo::DemoBoard>(std::move(boardOptions)))
{
    QDir(folder_.path()).mkpath(QStringLiteral("out"));
    QFile account(QDir(folder_.path()).filePath(QStringLiteral("account.txt")));
    // A file that cannot be opened is passed over silently, and the run then has no account.
    if (account.open(QIODevice::WriteOnly)) account.write("login=demo@example.org\r\npassword=demo\r\n");

    RunOptions options;
    options.siteBaseAddress = QString::fromStdString(board_->BaseUrl());
    options.http.caFile = QString::fromStdString(board_->CaFile());
    options.retryPauseMs = retryPauseMs;
    options.outputFolder = OutputFolder();
    options.accountFolder = folder_.path();
    // A factory gets the same options and recording services as the plain window and may alter
    // them before making its own.
    form_ = makeForm ? makeForm(options, RecordingServices(recorded_))
                     : std::make_unique<MainWindow>(options, RecordingServices(recorded_));
    form_->SetAddressText(QString::fromStdString(board_->SearchUrl()));
}

DemoRun::~DemoRun()
{
    // Members are destroyed after this body, so without the reset the window would outlive the
    // board's Stop and could still be talking to it.
    form_.reset();
    board_->Stop();
}

QString DemoRun::OutputFolder() const { return QDir(folder_.path()).filePath(QStringLiteral("out")); }

QStringList DemoRun::ResultsFiles() const
{
    // These are bare file names, not paths, sorted by name as QDir does by default.
    return QDir(OutputFolder()).entryList({QStringLiteral("results-*.csv")}, QDir::Files);
}

QStringList DemoRun::LogFiles() const
{
    return QDir(OutputFolder()).entryList({QStringLiteral("log-*.txt")}, QDir::Files);
}

void DemoRun::ScriptAllCards(const demo::ScriptStep& step)
{
    for (const pages::DemoVacancy& vacancy : board_->Site().Catalogue()) {
        // A single step with RepeatLast answers repeated requests for the card as well, retries
        // included.
        board_->Script().Set(vacancy.path.toStdString(), {step}, demo::BoardScript::WhenUsedUp::RepeatLast);
    }
}

void DemoRun::Show()
{
    form_->show();
    QCoreApplication::processEvents();
}

bool DemoRun::WaitUntilIdle(std::chrono::milliseconds timeout)
{
    // qWaitFor handles events between checks, so the window can react while the test waits. A
    // window with no worker yet counts as idle, so start the run before waiting.
    return QTest::qWaitFor([this] { return form_->CurrentWorker() == nullptr; }, int(timeout.count()));
}

Controls::Controls(const MainWindow& window)
    : addressLabel(Find<QLabel>(window, "addressLabel")), addressEdit(Find<AddressField>(window, "addressEdit")),
      folderRow(Find<OutputFolderRow>(window, "outputFolderRow")),
      scheduleRow(Find<DailyScheduleRow>(window, "dailyScheduleRow")),
      scheduleBox(Find<QCheckBox>(window, "dailyScheduleBox", Qt::FindChildrenRecursively)),
      scheduleTime(Find<QTimeEdit>(window, "dailyTimeEdit", Qt::FindChildrenRecursively)),
      nextRunLabel(Find<QLabel>(window, "nextRunLabel", Qt::FindChildrenRecursively)), onlyNewBox(Find<QCheckBox>(window, "onlyNewBox")),
      folderPath(Find<ElidedPathLabel>(window, "outputFolderPath", Qt::FindChildrenRecursively)),
      chooseFolderButton(Find<QPushButton>(window, "chooseFolderButton", Qt::FindChildrenRecursively)),
      openFolderButton(Find<QPushButton>(window, "openFolderButton", Qt::FindChildrenRecursively)),
      pauseButton(Find<QPushButton>(window, "pauseButton")), stopButton(Find<QPushButton>(window, "stopButton")),
      startButton(Find<QPushButton>(window, "startButton")), logLabel(Find<QLabel>(window, "logLabel")),
      statusLabel(Find<ElidedLabel>(window, "statusLabel")), logView(Find<QPlainTextEdit>(window, "logView")),
      vacancyBar(Find<GradientProgressBar>(window, "vacancyBar")), pageBar(Find<GradientProgressBar>(window, "pageBar"))
{
}

QStringList LogLines(const MainWindow& form) { return form.LogText().split(u'\n'); }

int CountLogLines(const MainWindow& form, const QString& text)
{
    const QStringList lines = LogLines(form);
    return int(std::count_if(lines.begin(), lines.end(), [&](const QString& line) {
        // For the text "done", both "done" and "x: done" count, while "undone" does not. The ": "
        // is what keeps a longer word from matching by its ending.
        return line == text || line.endsWith(QStringLiteral(": ") + text);
    }));
}

bool WaitForLogLine(const MainWindow& form, const QString& text, std::chrono::milliseconds timeout)
{
    // The log is searched from its start, so a line already there, even from an earlier run in the
    // same window, ends the wait at once.
    return QTest::qWaitFor([&] { return CountLogLines(form, text) > 0; }, int(timeout.count()));
}

}  // namespace kadrum::test
