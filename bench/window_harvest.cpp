// kadrum-bench-window: one harvest driven from the window, as harvest_vs_curl.sh times it beside
// kadrum-cli (KADRUM_BENCH_WINDOW=1). The window is shown (offscreen unless QT_QPA_PLATFORM says
// otherwise), the search address put in its field and СТАРТ pressed; when the run has ended its
// log goes to standard output, as kadrum-cli prints it, and the program exits 0 for a run that
// collected everything.
//   kadrum-bench-window [the window's options] SEARCH_ADDRESS
#include "main_window.h"
#include "run/command_line.h"
#include "system/tls_trust.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

namespace {

void Print(const QString& text, FILE* stream)
{
    QFile out;
    out.open(stream, QIODevice::WriteOnly);
    out.write(text.toUtf8());
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    kadrum::PrepareTlsLibrary();
    QApplication app(argc, argv);
    // The window keeps its settings between launches: a benchmark's stay away from the user's own.
    const QTemporaryDir settingsFolder;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        Print(QStringLiteral("usage: kadrum-bench-window [the window's options] SEARCH_ADDRESS\n"), stderr);
        return 2;
    }
    const QString address = arguments.takeLast();
    const kadrum::CommandLineParse parse = kadrum::ParseCommandLine(kadrum::Program::Window, arguments);
    if (!parse.options) {
        Print(parse.message + u'\n', stderr);
        return 2;
    }
    kadrum::RunOptions run = kadrum::MakeRunOptions(*parse.options, QCoreApplication::applicationDirPath());
    if (const auto refusal = kadrum::ReadCommandLineFiles(kadrum::Program::Window, *parse.options, run)) {
        Print(refusal->message + u'\n', stderr);
        return 2;
    }

    kadrum::WindowServices services;
    services.executableFolder = QCoreApplication::applicationDirPath();
    services.showStartupWarning = [](const QString& text) { Print(text + u'\n', stderr); };
    services.endProgram = [] { QCoreApplication::exit(2); };
    services.openFile = [](const QString&) { return true; };  // the benchmark opens nothing

    kadrum::MainWindow window(run, services);
    window.SetAddressText(address);
    int status = 1;
    QObject::connect(&window.Run(), &kadrum::RunController::RunFinished, &app, [&](kadrum::RunOutcome outcome) {
        status = outcome == kadrum::RunOutcome::Finished ? 0 : 1;
        QCoreApplication::quit();
    });
    window.show();
    // After the first showing's greeting, as a user's press of СТАРТ would come.
    QTimer::singleShot(0, &window, [&] {
        if (!window.Run().Start()) QCoreApplication::exit(2);
    });
    if (const int loop = app.exec(); loop != 0) return loop;
    Print(window.LogText() + u'\n', stdout);
    return status;
}
