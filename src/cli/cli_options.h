#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kadrum {

struct CliOptions {
    QString site;         // empty: the built-in board address
    QString caFile;
    int retryPauseSeconds = 30;
    QString outDir;       // empty: the executable's folder
    bool open = false;
    bool demo = false;
    QString url;
    int readTimeoutSeconds = 30;  // not an option of the command line: tests shorten it
};

struct CliParse {
    std::optional<CliOptions> options;  // set when a run is asked for
    int exitCode = 0;                   // otherwise: 0 after --help/--version, 2 for a usage error
    QString message;                    // what to print (help text, version or the error)
};

// Reads the command line (arguments without the program name).
CliParse ParseCliArguments(const QStringList& arguments);

}  // namespace kadrum
