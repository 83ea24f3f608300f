/*
 * Puts plain Russian advice before the system's own error text; the platform's KindOfFileError
 * sorts the code first.
 */
#include "system/file_error_words.h"

namespace kadrum {
namespace {

QString PlainWords(FileErrorKind kind)
{
    switch (kind) {
    case FileErrorKind::DiskFull:
        return QStringLiteral("на диске не осталось места — освободите место или выберите другую папку");
    case FileErrorKind::NoPermission: return QStringLiteral("нет прав на запись — выберите другую папку");
    case FileErrorKind::ReadOnlyDisk: return QStringLiteral("диск открыт только для чтения — выберите другую папку");
    // Leaves the switch for the empty string, which WithPlainWords takes as having nothing to add.
    case FileErrorKind::Other: break;
    }
    return {};
}

}  // namespace

QString WithPlainWords(const QString& systemText, int code)
{
    const QString words = PlainWords(KindOfFileError(code));
    if (words.isEmpty()) return systemText;
    // For a full disk the result reads "на диске не осталось места — ... (No space left on
    // device)".
    return words + QStringLiteral(" (") + systemText + u')';
}

}  // namespace kadrum
