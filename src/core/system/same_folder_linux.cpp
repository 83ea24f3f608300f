/*
 * Two paths name one folder when device and inode match, so symbolic links and different spellings
 * compare equal.
 */
#include "system/same_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace kadrum {

bool IsSameFolder(const QString& one, const QString& other)
{
    struct stat first {};
    struct stat second {};
    if (stat(QFile::encodeName(one).constData(), &first) == 0 && S_ISDIR(first.st_mode)
        && stat(QFile::encodeName(other).constData(), &second) == 0 && S_ISDIR(second.st_mode))
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    // When either path is missing or no folder, absolute cleaned spellings decide: "/a/./b/"
    // equals "/a/b".
    return QDir::cleanPath(QFileInfo(one).absoluteFilePath()) == QDir::cleanPath(QFileInfo(other).absoluteFilePath());
}

}  // namespace kadrum
