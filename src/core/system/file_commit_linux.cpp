/*
 * Renames without replacing and flushes files to disk through Linux calls. A rename is first tried
 * in one step with renameat2, then by hard link and unlink where that is unsupported.
 */
#include "system/file_commit.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace kadrum {
namespace {

// Reads errno, so it must be called right after the call that failed.
RenameResult Failure() { return {RenameResult::Outcome::Failed, qt_error_string(errno)}; }

}  // namespace

RenameResult RenameWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
        return {RenameResult::Outcome::Renamed, {}};
    }
    if (errno == EEXIST) return {RenameResult::Outcome::NameTaken, {}};
    if (errno != EINVAL && errno != ENOSYS) return Failure();
    // A file system without the flag: a hard link is refused as well when the name is taken.
    if (link(source.constData(), target.constData()) != 0) {
        return errno == EEXIST ? RenameResult{RenameResult::Outcome::NameTaken, {}} : Failure();
    }
    if (unlink(source.constData()) != 0) {
        // The reason is taken before the second unlink, which could change errno; that unlink
        // takes the new name back, as the file still has its old one.
        const RenameResult failure = Failure();
        unlink(target.constData());
        return failure;
    }
    return {RenameResult::Outcome::Renamed, {}};
}

QString SyncToDisk(int handle) { return fsync(handle) == 0 ? QString() : qt_error_string(errno); }

}  // namespace kadrum
