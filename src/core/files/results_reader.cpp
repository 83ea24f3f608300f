#include "files/results_reader.h"

#include "files/file_failure.h"
#include "files/results_file.h"
#include "text/cp1251.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace kadrum {
namespace {

// Reads the quoted fields of one line from `at`; leaves `at` after its CR LF. Gives false when
// the text ends before the line does (a torn last line); fails when the line is not ours.
Result<bool> ReadLine(QStringView text, qsizetype& at, QStringList& fields, int lineNumber)
{
    const auto notOurs = [lineNumber](const char* what) {
        return FileFailed(QStringLiteral("строка %1: %2").arg(lineNumber).arg(QString::fromUtf8(what)));
    };
    fields.clear();
    for (;;) {
        if (at >= text.size()) return false;
        if (text[at] != u'"') return notOurs("поле не в кавычках");
        QString field;
        for (++at;; ++at) {
            if (at >= text.size()) return false;
            if (text[at] != u'"') {
                field += text[at];
            } else if (at + 1 < text.size() && text[at + 1] == u'"') {
                field += u'"';
                ++at;
            } else {
                break;
            }
        }
        ++at;  // the closing quote
        fields.append(field);
        if (at >= text.size()) return false;
        if (text[at] == u';') {
            ++at;
            continue;
        }
        if (text.sliced(at).startsWith(u"\r\n")) {
            at += 2;
            return true;
        }
        if (text.sliced(at) == u"\r") return false;
        return notOurs("после поля нет ни \";\", ни конца строки");
    }
}

using Members = QList<QString VacancyRow::*>;

// The member each field of the header names, or nothing when the header is not ours: every
// column's title once, in whatever order the file has them.
std::optional<Members> MembersOfHeader(const QStringList& header)
{
    if (header.size() != qsizetype(kResultsColumns.size())) return std::nullopt;
    Members members;
    for (const QString& title : header) {
        const auto column = std::ranges::find(kResultsColumns, QStringView(title), &ResultsColumn::title);
        if (column == kResultsColumns.end() || members.contains(column->member)) return std::nullopt;
        members.append(column->member);
    }
    return members;
}

}  // namespace

Result<QList<VacancyRow>> ParseResultsFile(const QByteArray& bytes)
{
    const QString text = DecodeCp1251(bytes);
    qsizetype at = 0;
    QStringList fields;
    const Result<bool> header = ReadLine(text, at, fields, 1);
    const std::optional<Members> members = header.HasValue() && header.Value() ? MembersOfHeader(fields) : std::nullopt;
    if (!members) return FileFailed(QStringLiteral("первая строка - не заголовок файла результатов"));

    QList<VacancyRow> rows;
    for (int lineNumber = 2; at < text.size(); ++lineNumber) {
        const Result<bool> line = ReadLine(text, at, fields, lineNumber);
        if (!line) return line.Error();
        if (!*line) break;  // torn by a crash: dropped
        if (fields.size() != members->size())
            return FileFailed(QStringLiteral("строка %1: %2 полей вместо %3")
                                  .arg(lineNumber)
                                  .arg(fields.size())
                                  .arg(members->size()));
        VacancyRow& row = rows.emplace_back();
        for (qsizetype i = 0; i < fields.size(); ++i) row.*(*members)[i] = fields[i];
    }
    return rows;
}

Result<QList<VacancyRow>> ReadResultsFile(const QString& path)
{
    QFile file(path);
    if (!QFileInfo::exists(path)) return FileFailed(QStringLiteral("Файл %1 не найден").arg(path));
    if (QFileInfo(path).isDir()) return FileFailed(QStringLiteral("Не удалось прочитать файл %1: это папка").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return FileFailed(FileError(QStringLiteral("Не удалось прочитать файл"), file));
    Result<QList<VacancyRow>> rows = ParseResultsFile(file.readAll());
    if (!rows) {
        return FileFailed(QStringLiteral("Файл %1 - не файл результатов парсера: %2").arg(path, rows.Error().message));
    }
    return rows;
}

}  // namespace kadrum
