#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <string_view>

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

// One column of the results file, the workbook and the history.
struct ResultsColumn {
    QStringView title;      // the header's text
    std::string_view name;  // the history's name for it: lower-case letters and underscores
    QString VacancyRow::*member;
    CellLook look;
    qsizetype maxWidth;  // the workbook fits the column to its content up to this many characters
};

// The results' columns in file order: the header, the results file, the reader, the workbook and the
// history all follow this table, so a new column is one line here plus the extraction that fills it.
// The first column, the card's address, is the one that tells cards apart.
inline constexpr auto kResultsColumns = std::to_array<ResultsColumn>({
    {u"Карточка вакансии", "card_url", &VacancyRow::cardUrl, CellLook::Link, 70},
    {u"Название вакансии", "vac_name", &VacancyRow::vacName, CellLook::Text, 70},
    {u"Название компании", "firm_name", &VacancyRow::firmName, CellLook::Text, 70},
    {u"Долж. обязанности", "duty", &VacancyRow::duty, CellLook::Wrapped, 80},
    {u"Зарплата", "salary", &VacancyRow::salary, CellLook::Text, 70},
    {u"ФИО", "fio", &VacancyRow::fio, CellLook::Text, 70},
    {u"Телефон", "phone", &VacancyRow::phone, CellLook::Text, 70},
});
static_assert(kResultsColumns[0].member == &VacancyRow::cardUrl);

// The column titles, in file order.
const QStringList& ResultsHeader();
// A row's values in the order of the header.
QStringList ResultsFields(const VacancyRow& row);
// The row whose values in the order of the header are `fields`; columns past their end stay empty.
VacancyRow ResultsRow(const QStringList& fields);

}  // namespace kadrum
