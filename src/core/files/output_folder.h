#pragma once

#include <QString>

namespace kadrum {

// Makes the folder for the run's files when it is missing (with its parents) and checks that a
// file can be made in it, by making one and removing it, so that a folder that will not take the
// results is found before the run rather than at its end. Empty when the folder is fine; otherwise
// a line for the user naming the folder and the system's reason.
QString PrepareOutputFolder(const QString& folder);

// Whether files can be made in the folder as it is (a missing one is not made), tried by making one
// and removing it. On Windows QFileInfo::isWritable() sees the read-only flag, not the folder's
// access rights: a per-machine installation's folder under Program Files passes it and yet refuses
// a user's files.
bool FolderTakesFiles(const QString& folder);

}  // namespace kadrum
