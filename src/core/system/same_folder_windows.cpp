#include "system/same_folder.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

#include <windows.h>

namespace kadrum {
namespace {

struct FolderIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    bool operator==(const FolderIdentity&) const = default;
};

// The folder's volume and index as Windows reads the path (a path without its drive on the
// current drive), whatever Qt would make of its spelling.
std::optional<FolderIdentity> IdentityOf(const QString& path)
{
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    // FILE_FLAG_BACKUP_SEMANTICS opens a folder; asking for no access right opens one held by anyone.
    const HANDLE folder = CreateFileW(native.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool read = GetFileInformationByHandle(folder, &information) != 0;
    CloseHandle(folder);
    if (!read || !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
    return FolderIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

}  // namespace

bool IsSameFolder(const QString& one, const QString& other)
{
    const std::optional<FolderIdentity> first = IdentityOf(one);
    const std::optional<FolderIdentity> second = IdentityOf(other);
    if (first && second) return *first == *second;
    return QDir::cleanPath(QFileInfo(one).absoluteFilePath())
               .compare(QDir::cleanPath(QFileInfo(other).absoluteFilePath()), Qt::CaseInsensitive)
           == 0;
}

}  // namespace kadrum
