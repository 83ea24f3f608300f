/*
 * Keeps vacancies column by column: Append spreads a row over the lists, and Row gathers the
 * entries at one index back together.
 */
#pragma once

#include "board/vacancy_extraction.h"

#include <QStringList>

namespace kadrum {

// The run's results: seven parallel columns, a row being one entry of each, appended whole.
struct ResultsTable {
    QStringList Data_CardUrl;
    QStringList Data_VacName;
    QStringList Data_FirmName;
    QStringList Data_Duty;
    QStringList Data_Salary;
    QStringList Data_FIO;
    QStringList Data_Phone;

    void Append(const VacancyRow& row)
    {
        Data_CardUrl.append(row.cardUrl);
        Data_VacName.append(row.vacName);
        Data_FirmName.append(row.firmName);
        Data_Duty.append(row.duty);
        Data_Salary.append(row.salary);
        Data_FIO.append(row.fio);
        Data_Phone.append(row.phone);
    }
    // The first column stands for all seven, which holds only while rows are added through Append.
    qsizetype RowCount() const { return Data_CardUrl.size(); }
    // Needs 0 <= i < RowCount(); the values come in the order the columns are declared.
    QStringList Row(qsizetype i) const
    {
        return {Data_CardUrl[i], Data_VacName[i], Data_FirmName[i], Data_Duty[i], Data_Salary[i], Data_FIO[i], Data_Phone[i]};
    }
};

}  // namespace kadrum
