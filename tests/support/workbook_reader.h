#pragma once

// A workbook read back by a real reader: python3-openpyxl through tests/support/read_workbook.py.
// The test target defines KADRUM_PYTHON and KADRUM_WORKBOOK_READER.
#include "board/vacancy_row.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The sheet as python3-openpyxl reads it (tests/support/read_workbook.py).
struct Sheet {
    QJsonObject json;

    // A cell is [value, data type, bold, wrapped, link target], or null when empty.
    QJsonValue Field(int row, int column, int index) const { return json[u"rows"][row][column][index]; }
    bool Empty(int row, int column) const { return json[u"rows"][row][column].isNull(); }
    QJsonValue Value(int row, int column) const { return Field(row, column, 0); }
    QString Type(int row, int column) const { return Field(row, column, 1).toString(); }
    bool Bold(int row, int column) const { return Field(row, column, 2).toBool(); }
    bool Wrapped(int row, int column) const { return Field(row, column, 3).toBool(); }
    QJsonValue Link(int row, int column) const { return Field(row, column, 4); }
    qsizetype RowCount() const { return json[u"rows"].toArray().size(); }
    double Width(int column) const { return json[u"widths"][column].toDouble(); }
    double Height(int row) const { return json[u"heights"][row].toDouble(15); }
};

// Fails the test, never skips it, when the reader is missing: scripts/setup.sh installs it.
inline void ReadBack(const QString& path, Sheet& sheet)
{
    QProcess reader;
    reader.start(QStringLiteral(KADRUM_PYTHON), {QStringLiteral(KADRUM_WORKBOOK_READER), path});
    ASSERT_TRUE(reader.waitForStarted()) << KADRUM_PYTHON << " did not start (" << reader.errorString().toStdString()
                                         << "); scripts/setup.sh installs python3-openpyxl";
    ASSERT_TRUE(reader.waitForFinished(120000)) << "the workbook reader did not finish";
    const QByteArray errors = reader.readAllStandardError();
    ASSERT_EQ(reader.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    ASSERT_EQ(reader.exitCode(), 0) << errors.toStdString();
    QJsonParseError parseError;
    sheet.json = QJsonDocument::fromJson(reader.readAllStandardOutput(), &parseError).object();
    ASSERT_EQ(parseError.error, QJsonParseError::NoError) << parseError.errorString().toStdString();
}

// A results file (code page 1251, ";", every column as text) opened by LibreOffice, as a user's
// spreadsheet opens it, and read back through its workbook. LibreOffice runs with a profile of its
// own, so that tests running at the same time do not share one.
inline void ReadCsvThroughLibreOffice(const QString& csvPath, Sheet& sheet)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // ";", '"', code page 1251, from line 1, every column (numbered from 1) of type 2: text.
    QStringList textColumns;
    for (std::size_t column = 1; column <= kadrum::kResultsColumns.size(); ++column)
        textColumns.append(QStringLiteral("%1/2").arg(column));
    const QString filter = QStringLiteral("CSV:59,34,34,1,") + textColumns.join(u'/');
    QProcess office;
    office.start(QStringLiteral("soffice"),
                 {QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("profile")),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("xlsx"),
                  QStringLiteral("--infilter=") + filter, QStringLiteral("--outdir"), work.path(), csvPath});
    ASSERT_TRUE(office.waitForStarted()) << "soffice did not start; scripts/setup.sh installs libreoffice-calc-nogui";
    ASSERT_TRUE(office.waitForFinished(180000)) << "LibreOffice did not finish";
    const QString converted = work.filePath(QFileInfo(csvPath).completeBaseName() + QStringLiteral(".xlsx"));
    ASSERT_TRUE(QFileInfo::exists(converted)) << office.readAllStandardError().toStdString();
    ReadBack(converted, sheet);
}
