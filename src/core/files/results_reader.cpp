#include "files/results_reader.h"

#include "files/results_file.h"
#include "text/cp1251.h"
#include "text/scrape_error.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace kadrum {
namespace {

// Reads the quoted fields of one line from `at`; leaves `at` after its CR LF. Returns false when
// the text ends before the line does (a torn last line); throws when the line is not ours.
bool ReadLine(QStringView text, qsizetype& at, QStringList& fields, int lineNumber)
{
    const auto notOurs = [lineNumber](const char* what) {
        return ScrapeError(QStringLiteral("строка %1: %2").arg(lineNumber).arg(QString::fromUtf8(what)));
    };
    fields.clear();
    for (;;) {
        if (at >= text.size()) return false;
        if (text[at] != u'"') throw notOurs("поле не в кавычках");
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
        throw notOurs("после поля нет ни \";\", ни конца строки");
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

QList<VacancyRow> ParseResultsFile(const QByteArray& bytes)
{
    const QString text = DecodeCp1251(bytes);
    qsizetype at = 0;
    QStringList fields;
    const auto headerMembers = [&]() -> std::optional<Members> {
        try {
            if (!ReadLine(text, at, fields, 1)) return std::nullopt;
        } catch (const ScrapeError&) {
            return std::nullopt;
        }
        return MembersOfHeader(fields);
    };
    const std::optional<Members> members = headerMembers();
    if (!members) throw FileFailure(QStringLiteral("первая строка - не заголовок файла результатов"));

    QList<VacancyRow> rows;
    for (int lineNumber = 2; at < text.size(); ++lineNumber) {
        if (!ReadLine(text, at, fields, lineNumber)) break;  // torn by a crash: dropped
        if (fields.size() != members->size())
            throw FileFailure(QStringLiteral("строка %1: %2 полей вместо %3")
                                  .arg(lineNumber)
                                  .arg(fields.size())
                                  .arg(members->size()));
        VacancyRow& row = rows.emplace_back();
        for (qsizetype i = 0; i < fields.size(); ++i) row.*(*members)[i] = fields[i];
    }
    return rows;
}

QList<VacancyRow> ReadResultsFile(const QString& path)
{
    QFile file(path);
    if (!QFileInfo::exists(path)) throw FileFailure(QStringLiteral("Файл %1 не найден").arg(path));
    if (QFileInfo(path).isDir()) throw FileFailure(QStringLiteral("Не удалось прочитать файл %1: это папка").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw FileFailure(FileError(QStringLiteral("Не удалось прочитать файл"), file));
    const QByteArray bytes = file.readAll();
    try {
        return ParseResultsFile(bytes);
    } catch (const ScrapeError& failure) {
        throw FileFailure(QStringLiteral("Файл %1 - не файл результатов парсера: %2").arg(path, failure.message()));
    }
}

}  // namespace kadrum
