#pragma once

#include "board/vacancy_row.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kadrum {

// A harvest that стоп, a closed window or a crash left in an output folder: its partial results
// file, the rows it holds and when its run started.
struct InterruptedHarvest {
    QString path;
    QList<VacancyRow> rows;
    QDateTime started;
};

// The newest partial results file in `folder` that reads as ours and holds rows: newest by the
// run start in its name (by its time of writing when the name has none, and between two of one
// name). An older one is taken when a newer one cannot be read; nothing when none can.
std::optional<InterruptedHarvest> FindInterruptedHarvest(const QString& folder);

// "Продолжить прерванный сбор (вакансий: N, от dd.MM.yyyy hh:mm)?"
QString ContinueQuestion(const InterruptedHarvest& harvest);

}  // namespace kadrum
