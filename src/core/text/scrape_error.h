#pragma once

#include <QString>
#include <stdexcept>

namespace kadrum {

// Every failure inside a run is one of these (or another std::exception); its message is what
// the user reads after "ERROR_". The message is kept as UTF-8 in what().
class ScrapeError : public std::runtime_error {
public:
    explicit ScrapeError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The message of any exception, as the user will read it.
inline QString MessageOf(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace kadrum
