#include "system/console.h"

#include <windows.h>

namespace kadrum {

bool PrepareConsole()
{
    SetConsoleOutputCP(CP_UTF8);
    const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (errors == INVALID_HANDLE_VALUE || !GetConsoleMode(errors, &mode)) return false;  // not a console
    return SetConsoleMode(errors, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace kadrum
