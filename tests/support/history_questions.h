#pragma once

#include "files/vacancy_history.h"
#include "result_value.h"

#include <QString>

#include <sqlite3.h>

namespace kadrum::test {

// Whether the history holds the card, delivered or not.
inline bool Knows(const VacancyHistory& history, const QString& cardUrl)
{
    return ValueOf(history.Find(cardUrl)).has_value();
}

// Whether a results file holding the card's row was written.
inline bool Delivered(const VacancyHistory& history, const QString& cardUrl)
{
    return ValueOf(history.SearchOfDeliveredCard(cardUrl)).has_value();
}

// The first value of `sql`'s first row, asked of the file with SQLite itself; -1 when it fails.
inline int IntegerOn(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &query, nullptr) == SQLITE_OK
            && sqlite3_step(query) == SQLITE_ROW)
            value = sqlite3_column_int(query, 0);
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return value;
}

// How many cards the search found first, in the history at `path`.
inline int CountFoundBy(const QString& path, const QString& search)
{
    return IntegerOn(path, QStringLiteral("SELECT count(*) FROM vacancies WHERE search_address = '%1'").arg(search));
}

}  // namespace kadrum::test
