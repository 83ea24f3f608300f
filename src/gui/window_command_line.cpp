/*
 * Adapts the shared command-line steps to the window: it drops a default folder and shows
 * refusals.
 */
#include "window_command_line.h"

namespace kadrum {

RunOptions WindowRunOptions(const CommandLine& line, const QString& programFolder)
{
    RunOptions run = MakeRunOptions(line, programFolder);
    // Clears the folder MakeRunOptions may have filled in.
    if (line.outDir.isEmpty()) run.outputFolder.clear();
    return run;
}

std::optional<CommandLineParse> ReadWindowCommandLineFiles(const CommandLine& line, RunOptions& run,
                                                           const WindowServices& services)
{
    std::optional<CommandLineParse> refusal = ReadCommandLineFiles(Program::Window, line, run);
    // The box comes in addition; the caller still gets the refusal.
    if (refusal) services.showStartupWarning(refusal->message);
    return refusal;
}

}  // namespace kadrum
