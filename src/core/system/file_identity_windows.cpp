#include "system/file_identity.h"

#include <QDir>

#include <windows.h>

namespace kadrum {

// The volume and index as Windows reads the path (a path without its drive on the current drive),
// whatever Qt would make of its spelling.
std::optional<FileIdentity> IdentityOfFile(const QString& path)
{
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    // FILE_FLAG_BACKUP_SEMANTICS opens a folder too; asking for no access right opens one held by anyone.
    const HANDLE file = CreateFileW(native.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool read = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    if (!read) return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber,
                        (std::uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow,
                        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
}

}  // namespace kadrum
