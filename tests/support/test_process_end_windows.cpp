#include "test_process_end.h"

#include <cstdio>
#include <cstdlib>

#include <windows.h>

namespace kadrum::test {

void EndTestProcess(int result)
{
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), UINT(result));
    std::_Exit(result);  // not reached: ending the own process does not return
}

}  // namespace kadrum::test
