// kadrum-cli: harvests one vacancy search on a terminal.
#include "cli_harvest.h"
#include "files/vacancy_history.h"
#include "run/command_line.h"
#include "run/runs_listing.h"
#include "system/console.h"
#include "system/file_size_limit.h"
#include "system/program_exit.h"
#include "system/stop_requests.h"
#include "system/tls_trust.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>

namespace {

// Help, version or a usage error instead of a run.
int Answer(const kadrum::CommandLineParse& parse)
{
    QFile stream;
    // Help and version go to stdout, where they can be piped; errors go to stderr.
    stream.open(parse.exitCode == 0 ? stdout : stderr, QIODevice::WriteOnly);
    stream.write(parse.message.toUtf8() + "\n");
    return parse.exitCode;
}

// --runs: the history's last runs, read without changing it.
int ListRuns(const kadrum::RunOptions& run)
{
    const kadrum::Result<QList<kadrum::RecordedRun>> runs =
        kadrum::VacancyHistory::ReadRuns(run.HistoryPath(), kadrum::kRunsListed);
    QFile stream;
    if (!runs) {
        stream.open(stderr, QIODevice::WriteOnly);
        stream.write(runs.Error().message.toUtf8() + "\n");
        // An unreadable history shares status 2 with usage errors.
        return kadrum::kExitUsage;
    }
    stream.open(stdout, QIODevice::WriteOnly);
    stream.write(kadrum::RunsListing(*runs).toUtf8());
    return kadrum::kExitOk;
}

// Goes through the checks in order and returns at the first refusal, so the output streams, the
// run and the stop handling are set up only for a run that passed them all. The result is the
// refusal's status or the one Finished brings.
int Harvest(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kadrum-cli"));

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const kadrum::CommandLineParse parse = kadrum::ParseCommandLine(kadrum::Program::Console, arguments);
    if (!parse.options) return Answer(parse);
    kadrum::RunOptions run = kadrum::MakeRunOptions(*parse.options, QCoreApplication::applicationDirPath());
    // Ahead of the account and folder checks, so listing past runs depends on neither.
    if (parse.options->listsRuns) return ListRuns(run);
    run.namesLeftoverFiles = true;
    if (const auto refusal = kadrum::ReadCommandLineFiles(kadrum::Program::Console, *parse.options, run))
        return Answer(*refusal);
    // Before the folders: a run that cannot sign in leaves nothing made behind.
    if (const auto refusal = kadrum::CheckAccountFile(kadrum::Program::Console, *parse.options, run)) return Answer(*refusal);
    if (const auto refusal = kadrum::CheckOutputFolder(kadrum::Program::Console, run)) return Answer(*refusal);
    if (const auto refusal = kadrum::CheckHistoryFile(kadrum::Program::Console, run)) return Answer(*refusal);

    QFile out;
    // Unbuffered, so each log line reaches the terminal or pipe as it is written and keeps its
    // order relative to stderr.
    out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    QFile progress;
    // stderr is opened only if PrepareConsole succeeds; when either fails, the harvest gets a null
    // device and draws no progress.
    const bool progressOnTerminal =
        kadrum::PrepareConsole() && progress.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);

    // Keeps references to out and progress, which are declared earlier and therefore destroyed
    // later.
    kadrum::CliHarvest harvest(*parse.options, run, out, progressOnTerminal ? &progress : nullptr);
    kadrum::StopRequests stopRequests;
    QObject::connect(&stopRequests, &kadrum::StopRequests::Requested, &harvest, &kadrum::CliHarvest::Stop);
    // Captures locals by reference, which holds because the event loop runs inside this function.
    // By the time a finished run gets here, its progress line has been wiped, so the file names
    // start on a clean line.
    QObject::connect(&harvest, &kadrum::CliHarvest::Finished, &app, [&](int code) {
        for (const QString& results : harvest.ResultsFiles()) {
            const bool workbook = results.endsWith(QStringLiteral(".xlsx"));
            out.write((workbook ? QStringLiteral("Файл Excel: %1\n") : QStringLiteral("Файл результатов: %1\n"))
                          .arg(QDir::toNativeSeparators(QFileInfo(results).absoluteFilePath()))
                          .toUtf8());
        }
        // Comes after the file names are written and before the loop is told to quit.
        stopRequests.SetWorkSaved();
        QCoreApplication::exit(code);
    });
    // Queued so that Start runs inside the event loop. Start can emit Finished before it returns,
    // for example when the demo board fails, and an exit requested before exec would be lost and
    // leave the program waiting forever.
    QMetaObject::invokeMethod(&harvest, &kadrum::CliHarvest::Start, Qt::QueuedConnection);
    return app.exec();
}

}  // namespace

int main(int argc, char* argv[])
{
    // Both preparations come before Harvest, and so before the application object, the first file
    // and the first connection.
    kadrum::ReportFileSizeLimitAsError();
    kadrum::PrepareTlsLibrary();
    // Harvest returns with every file written and closed and the run's thread done.
    kadrum::ExitProgram(Harvest(argc, argv));
}
