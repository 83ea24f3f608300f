#pragma once

#include "system/failure.h"

#include <QString>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace kadrum {

// Everything a failure carries besides its message.
struct FailureDetails {
    explicit FailureDetails(FailureKind failureKind = FailureKind::UnreadablePage, bool heals = true)
        : kind(failureKind), healsWithTime(heals)
    {
    }

    FailureKind kind;
    int statusCode = 0;    // HttpStatus: the answer's status code
    QString reasonPhrase;  // HttpStatus: as received ("Not Found"), possibly empty
    // The answer's Retry-After (delta seconds, or an HTTP date turned into the seconds left)
    std::optional<std::chrono::seconds> retryAfter;
    bool healsWithTime;  // false: asking again later cannot help (a bad address, a bad CA file)
};

// Every failure inside a run is one of these (or another std::exception); its message is what
// the user reads after "ERROR_". The message is kept as UTF-8 in what().
class ScrapeError : public std::runtime_error {
public:
    explicit ScrapeError(const QString& message, FailureDetails details = FailureDetails())
        : std::runtime_error(message.toStdString()), details_(std::move(details))
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
    const FailureDetails& details() const { return details_; }
    FailureKind kind() const { return details_.kind; }

private:
    FailureDetails details_;
};

// A failure of one of our own files; its message names the file and the system's reason.
inline ScrapeError FileFailure(const QString& message) { return ScrapeError(message, FailureDetails(FailureKind::File)); }

// The message of any exception, as the user will read it.
inline QString MessageOf(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace kadrum
