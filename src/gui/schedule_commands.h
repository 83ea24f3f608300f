#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace kadrum {

// What a scheduler's command answered.
struct CommandAnswer {
    bool ran = false;  // started and ended within its time
    int exitCode = -1;
    QString output;
    QString errors;

    bool Succeeded() const { return ran && exitCode == 0; }
    // Why it did not succeed, for the window: the command, and what it said or that it did not run.
    QString Problem(const QString& program) const;
};

// Runs `program` with `arguments` as a list (no shell between), waiting at most `limit`; a command
// still running then is killed.
CommandAnswer RunCommand(const QString& program, const QStringList& arguments,
                         std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace kadrum
