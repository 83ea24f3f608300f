#include "files/new_file.h"

#include "system/file_commit.h"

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
    const qsizetype dot = fileName.indexOf(u'.', 1);
    const QString suffix = QStringLiteral("-%1").arg(number);
    return dot < 0 ? fileName + suffix : fileName.left(dot) + suffix + fileName.mid(dot);
}

NewFile::NewFile(const QString& folder, const QString& fileName, const QString& shownPath)
{
    const QDir dir(folder);
    for (int number = 1;; ++number) {
        file_.setFileName(dir.absoluteFilePath(NumberedFileName(fileName, number)));
        if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) break;
        // Any other refusal would come again under the next name.
        if (!QFileInfo::exists(file_.fileName()) || number == kMaxNumber) {
            throw FileFailure(QStringLiteral("Не удалось создать файл %1: %2")
                                  .arg(QDir::toNativeSeparators(shownPath.isEmpty() ? file_.fileName() : shownPath),
                                       file_.errorString()));
        }
    }
    shownPath_ = shownPath.isEmpty() ? file_.fileName() : shownPath;
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

QString NewFile::FileName() const { return QFileInfo(file_.fileName()).fileName(); }

qint64 NewFile::writeData(const char* data, qint64 size)
{
    // A write the system cut short is carried on: the next one fails with the system's reason.
    qint64 done = 0;
    while (done < size) {
        const qint64 written = file_.write(data + done, size - done);
        if (written <= 0) {
            setErrorString(file_.errorString());
            return -1;
        }
        done += written;
    }
    return done;
}

void NewFile::AppendWhole(QByteArrayView bytes)
{
    if (write(bytes.data(), bytes.size()) == bytes.size()) {
        wholeSize_ += bytes.size();
        return;
    }
    const ScrapeError failure = WriteFailure();
    if (wholeSize_ == 0) {
        Remove();
    } else {
        file_.resize(wholeSize_);
    }
    throw failure;
}

ScrapeError NewFile::WriteFailure() const
{
    return FileFailure(
        QStringLiteral("Ошибка записи в файл %1: %2").arg(QDir::toNativeSeparators(shownPath_), errorString()));
}

void NewFile::Sync()
{
    if (!file_.isOpen() && !file_.open(QIODevice::WriteOnly | QIODevice::Append)) {
        setErrorString(file_.errorString());
        throw WriteFailure();
    }
    const QString reason = SyncToDisk(file_.handle());
    if (!reason.isEmpty()) {
        setErrorString(reason);
        throw WriteFailure();
    }
}

QString NewFile::Rename(const QString& fileName)
{
    close();
    const QDir dir = QFileInfo(file_.fileName()).dir();
    for (int number = 1; number <= kMaxNumber; ++number) {
        const QString target = dir.absoluteFilePath(NumberedFileName(fileName, number));
        const RenameResult result = RenameWithoutReplacing(file_.fileName(), target);
        if (result.outcome == RenameResult::Outcome::Renamed) {
            file_.setFileName(target);
            return target;
        }
        if (result.outcome == RenameResult::Outcome::Failed) {
            setErrorString(result.reason);
            throw WriteFailure();
        }
    }
    setErrorString(qt_error_string(EEXIST));
    throw WriteFailure();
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
