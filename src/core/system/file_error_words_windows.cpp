/*
 * Sorts Windows error codes into the kinds users are told about; the codes come from GetLastError,
 * so errno values must not be passed here.
 */
#include "system/file_error_words.h"

#include <windows.h>

namespace kadrum {

int LastFileErrorCode() { return int(GetLastError()); }

FileErrorKind KindOfFileError(int code)
{
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return FileErrorKind::DiskFull;
    case ERROR_ACCESS_DENIED: return FileErrorKind::NoPermission;
    case ERROR_WRITE_PROTECT: return FileErrorKind::ReadOnlyDisk;
    default: return FileErrorKind::Other;
    }
}

}  // namespace kadrum
