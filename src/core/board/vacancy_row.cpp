/*
 * Turns a row into a list of texts and back by walking kResultsColumns, so header, values and
 * parsing keep one order.
 */
#include "board/vacancy_row.h"

namespace kadrum {

const QStringList& ResultsHeader()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QStringList header = [] {
        QStringList titles;
        for (const ResultsColumn& column : kResultsColumns) titles.append(column.title.toString());
        return titles;
    }();
    return header;
}

QStringList ResultsFields(const VacancyRow& row)
{
    QStringList fields;
    fields.reserve(qsizetype(kResultsColumns.size()));
    for (const ResultsColumn& column : kResultsColumns) fields.append(row.*column.member);
    return fields;
}

// Fields beyond the last column are ignored.
VacancyRow ResultsRow(const QStringList& fields)
{
    VacancyRow row;
    for (qsizetype i = 0; i < qsizetype(kResultsColumns.size()) && i < fields.size(); ++i)
        row.*kResultsColumns[i].member = fields[i];
    return row;
}

}  // namespace kadrum
