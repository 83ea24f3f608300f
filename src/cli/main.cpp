// kadrum-cli: harvests one vacancy search on a terminal.
#include "cli_harvest.h"
#include "run/command_line.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace {

int signalPipe[2] = {-1, -1};

void OnStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM reach the main thread's event loop through a socket pair.
void InstallStopSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kadrum-cli"));

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const kadrum::CommandLineParse parse = kadrum::ParseCommandLine(kadrum::Program::Console, arguments);
    if (!parse.options) {
        QFile stream;
        stream.open(parse.exitCode == 0 ? stdout : stderr, QIODevice::WriteOnly);
        stream.write(parse.message.toUtf8() + "\n");
        return parse.exitCode;
    }

    QFile out;
    out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    QFile progress;
    const bool progressOnTerminal =
        ::isatty(STDERR_FILENO) && progress.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);

    const kadrum::RunOptions run = kadrum::MakeRunOptions(*parse.options, QCoreApplication::applicationDirPath());
    kadrum::CliHarvest harvest(*parse.options, run, out, progressOnTerminal ? &progress : nullptr);
    InstallStopSignals();
    QSocketNotifier stopNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, [&] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(signalPipe[0], &byte, 1);
        harvest.Stop();
    });
    QObject::connect(&harvest, &kadrum::CliHarvest::Finished, &app, [&](int code) {
        for (const QString& results : harvest.ResultsFiles()) {
            const bool workbook = results.endsWith(QStringLiteral(".xlsx"));
            out.write((workbook ? QStringLiteral("Файл Excel: %1\n") : QStringLiteral("Файл результатов: %1\n"))
                          .arg(results)
                          .toUtf8());
        }
        QCoreApplication::exit(code);
    });
    QMetaObject::invokeMethod(&harvest, &kadrum::CliHarvest::Start, Qt::QueuedConnection);
    return app.exec();
}
