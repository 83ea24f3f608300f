#pragma once

#include <QString>

namespace kadrum {

// Whether two paths name one folder, as the file system tells it: one folder has many spellings (on
// Windows a drive letter in either case, either separator, a path without its drive, which Qt may
// spell with another drive than the system reads it with; anywhere a trailing separator, a relative
// path, a link), so no comparison of texts can tell. Two existing folders are compared by their
// identity on the disk; a missing one by its cleaned absolute path.
bool IsSameFolder(const QString& one, const QString& other);

}  // namespace kadrum
