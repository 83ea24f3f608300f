#pragma once

// What the file tests read back and compare: a file's bytes, a folder's names, the bytes of a
// complete results file.
#include "files/results_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

// The bytes of the file at `path`; empty when it cannot be read.
inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes (or replaces) the file at `path` with these bytes.
inline bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every name in the folder, hidden ones too, sorted.
inline QStringList NamesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The bytes of a complete results file of these rows.
inline QByteArray ResultsBytes(const QList<kadrum::VacancyRow>& rows)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A buffer takes every byte.
    if (!kadrum::WriteResults(buffer, rows)) return {};
    return buffer.data();
}
