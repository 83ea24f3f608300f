/*
 * Renames without replacing and flushes files to disk through Windows calls. The rename reports
 * its errors through GetLastError and WindowsReason, while the flush is a C runtime call that
 * reports through errno.
 */
#include "system/file_commit.h"

#include <QDir>
#include <QtGlobal>

#include <cerrno>
#include <string>

#include <io.h>
#include <windows.h>

namespace kadrum {
namespace {

// The system's message for a Windows error code (qt_error_string reads small codes as errno values).
QString WindowsReason(DWORD code)
{
    // FormatMessageW allocates the buffer itself and stores its address here, so it has to be
    // released with LocalFree once copied.
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    if (length == 0) return QStringLiteral("Windows error %1").arg(code);
    // System messages end with a line break, which trimming removes.
    const QString reason = QString::fromWCharArray(text, int(length)).trimmed();
    LocalFree(text);
    return reason;
}

}  // namespace

RenameResult RenameWithoutReplacing(const QString& from, const QString& to)
{
    // Without MOVEFILE_REPLACE_EXISTING the system refuses a taken name.
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    // MOVEFILE_COPY_ALLOWED is not given either, so a move to another volume fails instead of
    // becoming a copy.
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        return {RenameResult::Outcome::Renamed, {}};
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return {RenameResult::Outcome::NameTaken, {}};
    return {RenameResult::Outcome::Failed, WindowsReason(error)};
}

QString SyncToDisk(int handle) { return _commit(handle) == 0 ? QString() : qt_error_string(errno); }

}  // namespace kadrum
