#pragma once

#include "files/new_file.h"
#include "system/failure.h"

#include <QString>

#include <functional>

namespace kadrum {

// Writes a file that appears whole or not at all, and never in another file's place: `write`
// fills a part file made beside it ("NAME.part", numbered when taken); the part is then put on the
// disk and renamed to `fileName` in `folder`, or to the first free numbered name. A failure, or a
// kill on the way, leaves no file of that name: only the part file, which a failure removes.
// Returns the path written, or the failure naming folder/fileName and the system's reason.
Result<QString> WriteWholeFile(const QString& folder, const QString& fileName,
                               const std::function<Result<void>(NewFile& part)>& write);

}  // namespace kadrum
