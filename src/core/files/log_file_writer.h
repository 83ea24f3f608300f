#pragma once

#include "files/new_file.h"
#include "system/failure.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kadrum {

// The log file of a run, written as the run goes: made when the run starts and given each entry's
// lines as they are shown, so a killed program leaves its log up to the last line. The file holds
// the bytes SaveLogFile writes for the same lines: code page 1251, CR LF after every line, no BOM.
class LogFileWriter {
public:
    // Makes `fileName` (LogFileName) in `folder`, or the first free numbered name ("log-N-2.txt");
    // fails naming the file and the system's reason.
    static Result<std::unique_ptr<LogFileWriter>> Make(const QString& folder, const QString& fileName);

    // Appends the lines in one write. The first failure is returned, and the file keeps every
    // whole line before it (a file that got none is removed); nothing more is written after it and
    // later calls return as done, so the run goes on and says it once.
    Result<void> Append(const QStringList& lines);

    // The file really written.
    QString Path() const { return file_->Path(); }

private:
    explicit LogFileWriter(std::unique_ptr<NewFile> file) : file_(std::move(file)) {}

    std::unique_ptr<NewFile> file_;
    bool failed_ = false;
};

}  // namespace kadrum
