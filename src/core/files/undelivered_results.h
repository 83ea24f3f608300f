#pragma once

#include "system/failure.h"

#include <QList>
#include <QString>

namespace kadrum {

// The list's name in the output folder.
inline constexpr QStringView kUndeliveredResultsFileName = u"kadrum-undelivered-results.txt";

// A results file written whole whose delivery the history could not record (its server away, its
// file failing): the next run records it from the file.
struct UndeliveredResults {
    QString resultsFile;  // absolute path
    QString search;       // for rows no run recorded

    bool operator==(const UndeliveredResults&) const = default;
};

// The list in `folder`, one results file a line ("path<TAB>search", UTF-8); none when there is no
// list. A line without its tab is passed over.
QList<UndeliveredResults> ReadUndeliveredResults(const QString& folder);

// Writes the list in `folder` whole, or removes it when `list` is empty.
Result<void> WriteUndeliveredResults(const QString& folder, const QList<UndeliveredResults>& list);

}  // namespace kadrum
