#pragma once

#include "system/failure.h"

#include <QString>
#include <QStringList>

namespace kadrum {

// The list of searches kadrum-cli takes with --searches: UTF-8 text, one search address a line;
// blank lines and lines starting with "#" (notes for the person who keeps the list) are left out.
// Returns the addresses in the file's order, trimmed; fails naming the file when it is missing,
// cannot be read, is not UTF-8 or holds no address.
Result<QStringList> ReadSearchesFile(const QString& path);

}  // namespace kadrum
