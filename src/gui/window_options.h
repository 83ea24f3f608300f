#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kadrum {

struct WindowOptions {
    QString site;    // empty: the built-in board address
    QString caFile;  // empty: the system's roots
    int retryPauseSeconds = 30;
    QString outDir;  // empty: the program's folder
    bool demo = false;  // start the bundled demo board and work on it
};

struct WindowArgsParse {
    std::optional<WindowOptions> options;  // set when the window is to open
    int exitCode = 0;                      // otherwise: 0 after --help/--version, 2 for a usage error
    QString message;                       // what to print (help text, version or the error)
};

// Reads the command line of the window program (arguments without the program name).
WindowArgsParse ParseWindowArguments(const QStringList& arguments);

}  // namespace kadrum
