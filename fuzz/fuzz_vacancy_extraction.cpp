// One row from a card page. Input: the page text in UTF-8 (cards run to hundreds of KB).
#include "board/vacancy_extraction.h"
#include "fuzz_input.h"

using namespace kadrum;
using kadrum::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString page = kadrum::fuzz::Utf8Text(data, size);
    const QString cardUrl = QStringLiteral("https://www.kadrum.ru/vakansii/kladovshhik-46012345.html");
    // Left over from the card before: extraction must start from an empty list.
    QStringList contactIds{QStringLiteral("stale contact id")};
    // A state of a shape the board never sends fails: an error report and a retry of the card.
    if (const Result<VacancyRow> row = ExtractVacancy(page, cardUrl, contactIds)) {
        Require(row->cardUrl == cardUrl, "the row carries the card's address unchanged");
        if (!page.contains(QStringLiteral("window.APP_STATE=")))
            Require(row->vacName.isEmpty() && row->duty.isEmpty() && row->salary.isEmpty() && row->fio.isEmpty()
                        && row->phone.isEmpty() && contactIds.isEmpty(),
                    "without a state only the address and the company are filled");
    }
    return 0;
}
