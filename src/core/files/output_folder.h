#pragma once

#include <QString>

namespace kadrum {

// Makes the folder for the run's files when it is missing (with its parents) and checks that a
// file can be made in it, by making one and removing it, so that a folder that will not take the
// results is found before the run rather than at its end. Empty when the folder is fine; otherwise
// a line for the user naming the folder and the system's reason.
QString PrepareOutputFolder(const QString& folder);

}  // namespace kadrum
