#include "system/console.h"

#include <windows.h>

#include <cstdlib>

namespace kadrum {
namespace {

// The console's code page belongs to the console, which outlives the program: it gets its own back.
UINT codePageBefore = 0;

void RestoreCodePage() { SetConsoleOutputCP(codePageBefore); }

}  // namespace

bool PrepareConsole()
{
    codePageBefore = GetConsoleOutputCP();
    if (codePageBefore != 0 && codePageBefore != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreCodePage);
    const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (errors == INVALID_HANDLE_VALUE || !GetConsoleMode(errors, &mode)) return false;  // not a console
    return SetConsoleMode(errors, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace kadrum
