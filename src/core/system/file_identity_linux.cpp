/*
 * Identifies a file by device and inode; stat follows links, so a link has the identity of its
 * target.
 */
#include "system/file_identity.h"

#include <QFile>

#include <sys/stat.h>

namespace kadrum {

std::optional<FileIdentity> IdentityOfFile(const QString& path)
{
    struct stat status {};
    if (stat(QFile::encodeName(path).constData(), &status) != 0) return std::nullopt;
    return FileIdentity{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino), S_ISDIR(status.st_mode)};
}

}  // namespace kadrum
