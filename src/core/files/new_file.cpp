/*
 * Creates files without overwriting existing ones, and writes them so that they end in whole
 * pieces. Make opens the system file exclusively and then the device itself; writes pass through
 * writeData to the inner QFile, and AppendWhole counts what arrived whole so that a failed piece
 * can be cut off. Sync and Rename work on the same file later, Sync also after it was closed.
 */
#include "files/new_file.h"

#include "files/file_failure.h"
#include "system/file_commit.h"
#include "system/file_error_words.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace kadrum {
namespace {

// Past this many files of one name the folder is surely not what it seems.
constexpr int kMaxNumber = 9999;

}  // namespace

QString NumberedFileName(const QString& fileName, int number)
{
    if (number <= 1) return fileName;
    // The search starts at the second character, so the leading dot of a hidden file is not taken
    // for an extension: ".name" becomes ".name-2".
    const qsizetype dot = fileName.indexOf(u'.', 1);
    const QString suffix = QStringLiteral("-%1").arg(number);
    return dot < 0 ? fileName + suffix : fileName.left(dot) + suffix + fileName.mid(dot);
}

Result<std::unique_ptr<NewFile>> NewFile::Make(const QString& folder, const QString& fileName, const QString& shownPath)
{
    std::unique_ptr<NewFile> made(new NewFile);
    QFile& file = made->file_;
    const QDir dir(folder);
    for (int number = 1;; ++number) {
        file.setFileName(dir.absoluteFilePath(NumberedFileName(fileName, number)));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) break;
        // Taken before the existence check, which makes system calls of its own.
        const int code = LastFileErrorCode();
        // Any other refusal would come again under the next name.
        if (!QFileInfo::exists(file.fileName()) || number == kMaxNumber) {
            return FileFailed(QStringLiteral("Не удалось создать файл %1: %2")
                                  .arg(QDir::toNativeSeparators(shownPath.isEmpty() ? file.fileName() : shownPath),
                                       WithPlainWords(file.errorString(), code)));
        }
    }
    made->shownPath_ = shownPath.isEmpty() ? file.fileName() : shownPath;
    // This opens the device's own side, without which write() would refuse; unbuffered, so that
    // data reaches writeData at once.
    made->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return made;
}

QString NewFile::FileName() const { return QFileInfo(file_.fileName()).fileName(); }

qint64 NewFile::writeData(const char* data, qint64 size)
{
    // A write the system cut short is carried on: the next one fails with the system's reason.
    qint64 done = 0;
    while (done < size) {
        const qint64 written = file_.write(data + done, size - done);
        if (written <= 0) {
            const int code = LastFileErrorCode();
            setErrorString(WithPlainWords(file_.errorString(), code));
            return -1;
        }
        done += written;
    }
    return done;
}

Result<void> NewFile::AppendWhole(QByteArrayView bytes)
{
    // A piece cut short comes back as -1 from writeData, so anything but the full size is a
    // failure.
    if (write(bytes.data(), bytes.size()) == bytes.size()) {
        wholeSize_ += bytes.size();
        return {};
    }
    // Built before Remove(), because closing a QIODevice clears its error string.
    Failure failure = WriteFailure();
    if (wholeSize_ == 0) {
        Remove();
    } else {
        file_.resize(wholeSize_);
    }
    return failure;
}

Failure NewFile::WriteFailure() const
{
    return FileFailed(
        QStringLiteral("Ошибка записи в файл %1: %2").arg(QDir::toNativeSeparators(shownPath_), errorString()));
}

Result<void> NewFile::Sync()
{
    // Append keeps the contents; WriteOnly alone would truncate the file.
    if (!file_.isOpen() && !file_.open(QIODevice::WriteOnly | QIODevice::Append)) {
        const int code = LastFileErrorCode();
        setErrorString(WithPlainWords(file_.errorString(), code));
        return WriteFailure();
    }
    const QString reason = SyncToDisk(file_.handle());
    if (!reason.isEmpty()) {
        setErrorString(reason);
        return WriteFailure();
    }
    return {};
}

Result<QString> NewFile::Rename(const QString& fileName)
{
    close();
    const QDir dir = QFileInfo(file_.fileName()).dir();
    // An outcome that is neither Renamed nor Failed means the name is taken, and the next number
    // is tried.
    for (int number = 1; number <= kMaxNumber; ++number) {
        const QString target = dir.absoluteFilePath(NumberedFileName(fileName, number));
        const RenameResult result = RenameWithoutReplacing(file_.fileName(), target);
        if (result.outcome == RenameResult::Outcome::Renamed) {
            file_.setFileName(target);
            return target;
        }
        if (result.outcome == RenameResult::Outcome::Failed) {
            setErrorString(result.reason);
            return WriteFailure();
        }
    }
    // Reached when all 9999 names are taken; the user then reads the system's words for an
    // existing file.
    setErrorString(qt_error_string(EEXIST));
    return WriteFailure();
}

void NewFile::Remove()
{
    close();
    file_.remove();
}

void NewFile::close()
{
    QIODevice::close();
    file_.close();
}

}  // namespace kadrum
