#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

namespace kadrum {

// One vacancy as the results show it; kResultsColumns says which member is which column.
struct VacancyRow {
    QString cardUrl;
    QString vacName;
    QString firmName;
    QString duty;
    QString salary;
    QString fio;
    QString phone;

    bool operator==(const VacancyRow&) const = default;
};

// How the workbook shows a column's values.
enum class CellLook {
    Text,
    Link,     // a link where Excel allows one, plain text otherwise
    Wrapped,  // wrapped inside the column; the row is made tall enough for it
};

// One column of the results file and workbook.
struct ResultsColumn {
    QStringView title;  // the header's text
    QString VacancyRow::*member;
    CellLook look;
    qsizetype maxWidth;  // the workbook fits the column to its content up to this many characters
};

// The results' columns in file order: the header, the results file, the reader and the workbook
// all follow this table, so a new column is one line here plus the extraction that fills it.
inline constexpr auto kResultsColumns = std::to_array<ResultsColumn>({
    {u"Карточка вакансии", &VacancyRow::cardUrl, CellLook::Link, 70},
    {u"Название вакансии", &VacancyRow::vacName, CellLook::Text, 70},
    {u"Название компании", &VacancyRow::firmName, CellLook::Text, 70},
    {u"Долж. обязанности", &VacancyRow::duty, CellLook::Wrapped, 80},
    {u"Зарплата", &VacancyRow::salary, CellLook::Text, 70},
    {u"ФИО", &VacancyRow::fio, CellLook::Text, 70},
    {u"Телефон", &VacancyRow::phone, CellLook::Text, 70},
});

// The column titles, in file order.
const QStringList& ResultsHeader();
// A row's values in the order of the header.
QStringList ResultsFields(const VacancyRow& row);
// The row whose values in the order of the header are `fields`; columns past their end stay empty.
VacancyRow ResultsRow(const QStringList& fields);

}  // namespace kadrum
