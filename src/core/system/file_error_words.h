#pragma once

#include <QString>

namespace kadrum {

// The file failures users meet most, each said in plain words.
enum class FileErrorKind { Other, DiskFull, NoPermission, ReadOnlyDisk };

// The system's code for why the last call on a file failed (errno; GetLastError on Windows), read
// right after the call, before anything else can change it.
int LastFileErrorCode();

FileErrorKind KindOfFileError(int code);

// `systemText` (the system's own words, kept for the curious) after plain Russian words for the
// failure `code` names, or alone when it is none users meet often.
QString WithPlainWords(const QString& systemText, int code);

}  // namespace kadrum
