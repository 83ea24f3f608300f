#pragma once

#include "system/failure.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kadrum {

// Where the results were written in the end.
struct FallbackSave {
    QString path;         // the file written; empty when no folder took it
    QStringList reasons;  // why each folder tried before it (or every folder) failed
};

// The folders that may take the results, in order: the asked one, the user's documents folder and
// the system's temporary folder, each once.
QStringList ResultsFolders(const QString& askedFolder);

// Saves with `save` (given a folder, it writes there and returns the path, or its failure) into
// the first of `folders` that takes it; each folder is made again if it vanished and checked first
// (PrepareOutputFolder). Collected results are not lost for want of one folder.
FallbackSave SaveInFirstUsableFolder(const QStringList& folders,
                                     const std::function<Result<QString>(const QString&)>& save);

}  // namespace kadrum
