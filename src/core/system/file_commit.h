#pragma once

#include <QString>

namespace kadrum {

// How a rename that may not replace a file went.
struct RenameResult {
    enum class Outcome { Renamed, NameTaken, Failed };

    Outcome outcome = Outcome::Failed;
    QString reason;  // the system's words when it failed
};

// Gives the file at `from` the name `to` only while no file has that name, in one step of the
// system: a file that appears at `to` meanwhile is never replaced. (QFile::rename looks for the
// target first and, when the system's rename fails, copies over it.)
RenameResult RenameWithoutReplacing(const QString& from, const QString& to);

// Makes the system put the data written through `handle` (QFileDevice::handle) on the disk before
// returning, so a finished file does not turn out empty after a power cut. Empty when done,
// otherwise the system's reason.
QString SyncToDisk(int handle);

}  // namespace kadrum
