// How a test program ends once its tests have run and its Qt application is gone.
#pragma once

namespace kadrum::test {

// Ends the test program with `result`. On Windows the process ends at once, its output flushed:
// the C++ runtime's teardown at exit can deadlock for good (seen under Wine) when a thread of Qt's
// that QThread already reports finished is still on its way out as the process ends.
[[noreturn]] void EndTestProcess(int result);

}  // namespace kadrum::test
