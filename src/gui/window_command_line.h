#pragma once

#include "run/command_line.h"
#include "window_services.h"

#include <optional>

namespace kadrum {

// The window's run options from its command line: as kadrum-cli's, but the output folder stays
// empty unless --out-dir names one, so that the window takes the folder chosen earlier or its own
// default (MainWindow).
RunOptions WindowRunOptions(const CommandLine& line, const QString& programFolder);

// Reads the files the command line names (ReadCommandLineFiles); a refusal, such as a --resume file
// that is not ours, is also shown in a box, since a window started from a menu has no terminal.
std::optional<CommandLineParse> ReadWindowCommandLineFiles(const CommandLine& line, RunOptions& run,
                                                           const WindowServices& services);

}  // namespace kadrum
