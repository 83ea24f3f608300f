#pragma once

#include "run/command_line.h"
#include "run/run_options.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kadrum {

// One option of the command line, declared once: the parser, the help text and the run options
// all come from this entry. A hook the option does not need stays empty. A hook that refuses
// returns the usage error; an empty text means all is well.
struct CommandLineOption {
    QStringList names = {};    // "h", "help": one letter is spelled -h, a word --help
    QString valueName = {};    // its value in the help text; empty: a switch
    QString description = {};  // its line of the help text
    bool window = true;        // which programs take it
    bool console = true;

    // Help and version: the text printed instead of anything else.
    QString (*answer)(Program program) = nullptr;
    // Stores the value given (a switch's is empty) in the command line. Its usage error is about
    // the value alone; the parser puts the option's name in front.
    QString (*read)(const QString& value, CommandLine& line) = nullptr;
    // Looks at the whole command line once every option is read; the usage error is whole.
    QString (*check)(const CommandLine& line) = nullptr;
    // Gives the run what the command line says, given or not.
    void (*apply)(const CommandLine& line, RunOptions& run) = nullptr;
    // Reads the file the option names into the run, once the command line is parsed. Its usage
    // error is about the file; the option's name goes in front.
    QString (*load)(const CommandLine& line, RunOptions& run) = nullptr;
};

// Every option of both programs, in the order of the help text.
const QList<CommandLineOption>& CommandLineOptions();

bool Takes(Program program, const CommandLineOption& option);

// "kadrum" or "kadrum-cli".
QString ProgramName(Program program);

// How the user writes a name: "-h", "--help".
QString Spelled(const QString& name);

// The option's own name as usage errors put it: "--retry-pause".
QString Spelled(const CommandLineOption& option);

// "--site BASE", "-h, --help".
QString OptionSynopsis(const CommandLineOption& option);

}  // namespace kadrum
