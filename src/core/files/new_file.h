#pragma once

#include "system/failure.h"

#include <QByteArrayView>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <memory>

namespace kadrum {

// The name tried the `number`th time for a new file: the name itself first, then with "-2",
// "-3", … before its extensions ("results-20261217093000-2.csv", "results-…-2.csv.part").
QString NumberedFileName(const QString& fileName, int number);

// A file of ours, made where there was none: under the wanted name or, when that is taken, the
// first free numbered one, by the system's exclusive creation, so that two runs in the same second
// keep a file each and no file is ever overwritten. Writes go straight to the system, each one
// whole or failing with the system's reason (QFile reports a write a full disk cut short as
// "Unknown error"). Its errors name `shownPath`, by default the file itself.
class NewFile : public QIODevice {
public:
    // Fails with "Не удалось создать файл PATH: REASON" when no file can be made.
    static Result<std::unique_ptr<NewFile>> Make(const QString& folder, const QString& fileName,
                                                 const QString& shownPath = {});

    QString Path() const { return file_.fileName(); }
    QString FileName() const;
    // The bytes appended whole so far.
    qint64 WholeSize() const { return wholeSize_; }

    // Appends `bytes` in one piece. When that fails the file is cut back to what it held before,
    // and removed if that is nothing, so it never ends in a torn piece; the failure is WriteFailure().
    Result<void> AppendWhole(QByteArrayView bytes);
    // "Ошибка записи в файл PATH: REASON" for the last failure.
    Failure WriteFailure() const;
    // Puts what was written on the disk (the file is opened again when it was closed).
    Result<void> Sync();
    // Closes the file and gives it the name `fileName` in its folder, or the first free numbered
    // one; a file that has the name meanwhile is never replaced. Returns the new path.
    Result<QString> Rename(const QString& fileName);
    // Closes the file and takes it off the disk.
    void Remove();

    void close() override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    NewFile() = default;

    QFile file_;
    QString shownPath_;
    qint64 wholeSize_ = 0;
};

}  // namespace kadrum
