// kadrum: the window of the Kadrum parser.
#include "demo_board.h"
#include "demo_run.h"
#include "main_window.h"
#include "qt_translations.h"
#include "run/command_line.h"
#include "system/desktop.h"
#include "system/file_size_limit.h"
#include "system/program_exit.h"
#include "system/tls_trust.h"
#include "window_command_line.h"
#include "window_settings.h"

#include <QApplication>
#include <QFile>

#include <memory>
#include <optional>

namespace {

void Print(const QString& text, FILE* stream)
{
    QFile out;
    out.open(stream, QIODevice::WriteOnly);
    out.write(text.toUtf8());
    if (!text.endsWith(u'\n')) out.write("\n");
}

// Help, version or a usage error instead of the window.
int Answer(const kadrum::CommandLineParse& parse)
{
    Print(parse.message, parse.exitCode == 0 ? stdout : stderr);
    return parse.exitCode;
}

QStringList ArgumentsBeforeApplication(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

int ShowWindow(int argc, char* argv[])
{
    QApplication app(argc, argv);
    kadrum::NameTheApplication();
    kadrum::LoadQtRussianTexts(app, QCoreApplication::applicationDirPath());
    QGuiApplication::setDesktopFileName(QStringLiteral("kadrum"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kadrum/kadrum.png")));

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const kadrum::CommandLineParse parse = kadrum::ParseCommandLine(kadrum::Program::Window, arguments);
    if (!parse.options) return Answer(parse);
    const kadrum::WindowServices services = kadrum::DesktopWindowServices();
    kadrum::RunOptions run = kadrum::WindowRunOptions(*parse.options, QCoreApplication::applicationDirPath());
    if (const auto refusal = kadrum::ReadWindowCommandLineFiles(*parse.options, run, services)) return Answer(*refusal);

    // Declared before the window, so that it outlives every run made on it.
    std::unique_ptr<kadrum::demo::DemoBoard> board;
    QString demoSearch;
    if (parse.options->demo) {
        try {
            board = kadrum::StartDemoBoard(run, demoSearch);
        } catch (const std::exception& failure) {
            Print(kadrum::DemoStartFailure(failure), stderr);
            return 1;
        }
    }

    kadrum::MainWindow window(run, services);
    if (board) window.SetAddressForThisLaunch(demoSearch);
    window.show();
    return app.exec();
}

}  // namespace

int main(int argc, char* argv[])
{
    kadrum::ReportFileSizeLimitAsError();
    kadrum::PrepareTlsLibrary();
    // Help and version need no display, so they are answered before the application exists.
    const QStringList early = ArgumentsBeforeApplication(argc, argv);
    if (const std::optional<QString> answer = kadrum::AnswerAskedFor(kadrum::Program::Window, early)) {
        Print(*answer, stdout);
        return 0;
    }
    if (!kadrum::GraphicalDisplayAvailable(early)) {
        Print(QStringLiteral("kadrum: нет графического дисплея (не заданы DISPLAY и WAYLAND_DISPLAY); "
                             "в терминале работает kadrum-cli"),
              stderr);
        return 1;
    }

    // The window returns once it is closed, with every file of its runs written and closed.
    kadrum::ExitProgram(ShowWindow(argc, argv));
}
