/*
 * Windows side of the desktop helpers: files are opened through the shell, and its result code
 * becomes a Russian reason or an empty string.
 */
#include "system/desktop.h"

#include <QDir>

#include <windows.h>

#include <shellapi.h>

namespace kadrum {

QString OpenWithDefaultProgram(const QString& path)
{
    const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
    const auto result =
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW's result is no real handle: above 32 means success, and lower values are error
    // codes.
    if (result > 32) return {};
    return result == SE_ERR_NOASSOC || result == SE_ERR_ASSOCINCOMPLETE
               ? QStringLiteral("нет программы для файлов этого типа")
               : QStringLiteral("система отказала (код %1)").arg(qint64(result));
}

bool GraphicalDisplayAvailable(const QStringList&) { return true; }

QString TlsLibraryFileName() { return QStringLiteral("libssl-3-x64.dll"); }

}  // namespace kadrum
