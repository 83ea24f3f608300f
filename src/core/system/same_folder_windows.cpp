/*
 * Compares the identities of two existing folders, and falls back to their absolute, cleaned paths
 * when that is impossible.
 */
#include "system/same_folder.h"

#include "system/file_identity.h"

#include <QDir>
#include <QFileInfo>

namespace kadrum {

bool IsSameFolder(const QString& one, const QString& other)
{
    const std::optional<FileIdentity> first = IdentityOfFile(one);
    const std::optional<FileIdentity> second = IdentityOfFile(other);
    // Two plain files fail this test even with equal identities, so their paths decide.
    if (first && second && first->isFolder && second->isFolder) return *first == *second;
    // File names ignore letter case here.
    return QDir::cleanPath(QFileInfo(one).absoluteFilePath())
               .compare(QDir::cleanPath(QFileInfo(other).absoluteFilePath()), Qt::CaseInsensitive)
           == 0;
}

}  // namespace kadrum
