#pragma once

#include "board/vacancy_row.h"
#include "system/failure.h"
#include "text/page_bytes.h"

#include <QString>
#include <QStringList>

namespace kadrum {

// One row taken from a card's page text. `contactIds` is the run's working list (emptied and
// refilled here). Fails when the embedded state has a shape the board never sends (an entity that
// is not an object, a matching item without attributes, contacts without data).
Result<VacancyRow> ExtractVacancy(const QString& pageText, const QString& cardUrl, QStringList& contactIds);
// The same row from the page as received: markers sought in its bytes, the state read with
// simdjson, only the row's values made into text.
Result<VacancyRow> ExtractVacancy(const PageBytes& page, const QString& cardUrl, QStringList& contactIds);

}  // namespace kadrum
