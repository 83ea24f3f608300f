/*
 * Sorts errno values into the kinds users are told about; an exceeded disk quota (EDQUOT) counts
 * as a full disk, though other users may still have room.
 */
#include "system/file_error_words.h"

#include <cerrno>

namespace kadrum {

int LastFileErrorCode() { return errno; }

FileErrorKind KindOfFileError(int code)
{
    switch (code) {
    case ENOSPC:
    case EDQUOT: return FileErrorKind::DiskFull;
    case EACCES:
    case EPERM: return FileErrorKind::NoPermission;
    case EROFS: return FileErrorKind::ReadOnlyDisk;
    default: return FileErrorKind::Other;
    }
}

}  // namespace kadrum
