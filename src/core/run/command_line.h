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
    QString site;                       // empty: the built-in board address
    QString caFile;                     // empty: the system's roots
    int retryPauseSeconds = 30;         // the automatic pause after a failure
    QString outDir;                     // empty: the program's folder
    bool open = false;                  // kadrum-cli: hand the results to the desktop at the end
    bool demo = false;                  // start the bundled demo board and work on it
    QStringList urls;                   // kadrum-cli: the search addresses, arguments first, then --searches
    std::optional<QString> resumeFile;  // a results file of an earlier harvest to go on from
    QString historyFile;                // empty: the history in the output folder
    bool onlyNew = false;               // load only the cards the history does not know
    bool scheduled = false;             // the daily schedule started the run
    bool listsRuns = false;             // kadrum-cli: list the history's last runs instead of a run
};

struct CommandLineParse {
    std::optional<CommandLine> options;  // set when a run (or the window) is asked for
    int exitCode = 0;                    // otherwise: 0 after --help/--version, 2 for a usage error
    QString message;                     // what to print (help text, version or the error)
};

// Reads the arguments (without the program name) of `program`. The list of --searches is read
// here, as its addresses are arguments written in a file; the other files the options name are
// not: see ReadCommandLineFiles. An address that cannot be searched is left to the run, which names
// it and goes on with the others; only when every address is refused is it a usage error.
CommandLineParse ParseCommandLine(Program program, const QStringList& arguments);

// The help or version text an argument asks for, whatever the other arguments say; nothing when
// none asks. The window answers these before it looks for a display.
std::optional<QString> AnswerAskedFor(Program program, const QStringList& arguments);

// The run options the command line gives; the files go to `programFolder` unless --out-dir says
// otherwise, or to the current folder when the program's folder is not writable (an installed
// program). The demo board's address and CA are the caller's to fill in.
RunOptions MakeRunOptions(const CommandLine& line, const QString& programFolder);

// Reads the files the command line names (the results file to go on from) into `run`; both
// programs call it right after MakeRunOptions, before any run starts. A file that is missing,
// unreadable or not ours is a usage error like those of ParseCommandLine, which comes back (and
// nothing should be fetched); nothing comes back when every file was read.
std::optional<CommandLineParse> ReadCommandLineFiles(Program program, const CommandLine& line, RunOptions& run);

// A usage error when the output folder cannot be made or takes no file (PrepareOutputFolder), so
// that kadrum-cli asks nothing of the board; nothing comes back when the folder is fine.
std::optional<CommandLineParse> CheckOutputFolder(Program program, const RunOptions& run);

// A usage error when the history (RunOptions::HistoryPath, made when missing) cannot be used: not
// ours, damaged or not writable; kadrum-cli calls it after CheckOutputFolder, so that nothing is
// fetched. Nothing comes back when the history is fine.
std::optional<CommandLineParse> CheckHistoryFile(Program program, const RunOptions& run);

// What is wrong with account.txt (missing, unreadable, without its login or password line), told
// before the board is contacted; empty when it can be signed in with, and always with the demo
// board's own account (--demo), which stands in for a missing file.
QStringList AccountFileProblems(const RunOptions& run);

// A usage error naming the account file's problems, where it was looked for and what it must hold,
// so that kadrum-cli asks nothing of the board; nothing comes back when the file is fine, or with
// --demo, whose board's account stands in for a missing file.
std::optional<CommandLineParse> CheckAccountFile(Program program, const CommandLine& line, const RunOptions& run);

}  // namespace kadrum
