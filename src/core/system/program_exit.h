#pragma once

namespace kadrum {

// Ends the program with `exitCode`, once everything it wrote is closed. On Windows the process ends
// at once, its output flushed: the C++ runtime's teardown at exit can deadlock for good (seen under
// Wine) with a thread that QThread already reports finished but that is still on its way out.
[[noreturn]] void ExitProgram(int exitCode);

}  // namespace kadrum
