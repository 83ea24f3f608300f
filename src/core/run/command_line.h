#pragma once

#include "run/run_options.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kadrum {

// The two programs that share one command line: the window and kadrum-cli.
enum class Program { Window, Console };

// What the command line asks for.
struct CommandLine {
    QString site;                   // empty: the built-in board address
    QString caFile;                 // empty: the system's roots
    int retryPauseSeconds = 30;     // the automatic pause after a failure
    QString outDir;                 // empty: the program's folder
    bool open = false;              // kadrum-cli: hand the results to the desktop at the end
    bool demo = false;              // start the bundled demo board and work on it
    QString url;                    // kadrum-cli: the search address
    QString resumeFile;             // a results file of an earlier harvest to go on from
    QList<VacancyRow> resumedRows;  // its rows, read while the command line is checked
};

struct CommandLineParse {
    std::optional<CommandLine> options;  // set when a run (or the window) is asked for
    int exitCode = 0;                    // otherwise: 0 after --help/--version, 2 for a usage error
    QString message;                     // what to print (help text, version or the error)
};

// Reads the arguments (without the program name) of `program`. The --resume file is read here, so
// that a file that is missing or not ours is a usage error before anything is fetched.
CommandLineParse ParseCommandLine(Program program, const QStringList& arguments);

// The run options the command line gives; the files go to `programFolder` unless --out-dir says
// otherwise, or to the current folder when the program's folder is not writable (an installed
// program). The demo board's address and CA are the caller's to fill in.
RunOptions MakeRunOptions(const CommandLine& line, const QString& programFolder);

}  // namespace kadrum
