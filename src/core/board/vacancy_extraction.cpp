#include "board/vacancy_extraction.h"

#include "text/json_reader.h"
#include "text/scrape_error.h"
#include "text/text_utils.h"
#include "board/vacancy_company.h"
#include "board/vacancy_duties.h"

#include <vector>

namespace kadrum {
namespace {

using json::Find;
using json::TextOf;
using json::Value;

// The items of one entity collection of the state; every item must be an object.
std::vector<const Value*> EntityItems(const Value& state, const char* collection) {
    std::vector<const Value*> items = json::Items(Find(&state, std::string("entities.") + collection));
    for (const Value* item : items)
        if (!item->is_object())
            throw ScrapeError(QStringLiteral("Данные вакансии повреждены: элемент %1 не является объектом")
                                  .arg(QLatin1String(collection)));
    return items;
}

bool Matches(const Value* item, const QString& vacancyId) { return TextOf(Find(item, "id")) == vacancyId; }

const Value& AttributesOf(const Value* item, const char* collection) {
    const Value* attributes = Find(item, "attributes");
    if (!attributes)
        throw ScrapeError(QStringLiteral("Данные вакансии повреждены: у элемента %1 с id %2 нет атрибутов")
                              .arg(QLatin1String(collection), TextOf(Find(item, "id"))));
    return *attributes;
}

void ReadMainInfo(const Value& state, const QString& vacancyId, VacancyRow& row) {
    for (const Value* item : EntityItems(state, "vacancyMainInfo")) {
        if (!Matches(item, vacancyId)) continue;
        const Value& attributes = AttributesOf(item, "vacancyMainInfo");
        row.vacName = TextOf(Find(&attributes, "profession"));
        row.salary = TextOf(Find(&attributes, "maxSalary"));
    }
}

void ReadDetailInfo(const Value& state, const QString& vacancyId, VacancyRow& row) {
    for (const Value* item : EntityItems(state, "vacancyDetailInfo")) {
        if (!Matches(item, vacancyId)) continue;
        const Value& attributes = AttributesOf(item, "vacancyDetailInfo");
        // Duties entered in their own field go into the row exactly as the employer wrote them.
        row.duty = NullToEmpty(TextOf(Find(&attributes, "duties")));
        if (row.duty.isEmpty()) row.duty = DutiesFromFullText(NullToEmpty(TextOf(Find(&attributes, "fullText"))));
    }
}

void ReadContactIds(const Value& state, const QString& vacancyId, QStringList& contactIds) {
    for (const Value* item : EntityItems(state, "vacancyContactInfo")) {
        if (!Matches(item, vacancyId)) continue;
        const Value* contacts = Find(item, "relationships.contacts");
        if (!contacts) continue;  // the board hides the contacts from guests this way
        const Value* data = Find(contacts, "data");
        if (!data)
            throw ScrapeError(QStringLiteral("Данные вакансии повреждены: у контактов вакансии %1 нет списка data")
                                  .arg(vacancyId));
        if (!data->is_array()) continue;
        for (const Value* contact : json::Items(data)) contactIds << TextOf(Find(contact, "id"));
    }
}

void ReadContacts(const Value& state, const QStringList& contactIds, VacancyRow& row) {
    for (const Value* item : EntityItems(state, "contact")) {
        if (!contactIds.contains(TextOf(Find(item, "id")), Qt::CaseInsensitive)) continue;
        const Value* attributes = Find(item, "attributes");
        if (!attributes) continue;
        const QString type = TextOf(Find(attributes, "contactType"));
        if (type == u"name") row.fio = TextOf(Find(attributes, "value"));
        if (type == u"phone") row.phone = TextOf(Find(attributes, "value"));
    }
}

}  // namespace

VacancyRow ExtractVacancy(const QString& pageText, const QString& cardUrl, QStringList& contactIds) {
    VacancyRow row;
    row.cardUrl = cardUrl;
    contactIds.clear();

    const QString stateText =
        ExtractBetween(pageText, QStringLiteral("window.APP_STATE="), QString(), QStringLiteral("</script>"));
    // Only these parts of the state are read; the rest (most of it) is checked and dropped.
    static constexpr std::string_view kUsedParts[] = {"pageInfo.routeParams", "entities.vacancyMainInfo",
                                                       "entities.vacancyDetailInfo", "entities.vacancyContactInfo",
                                                       "entities.contact"};
    if (const std::optional<Value> state = json::ReadPrefix(stateText, kUsedParts)) {
        if (const Value* routeParams = Find(&*state, "pageInfo.routeParams")) {
            const QString vacancyId = TextOf(Find(routeParams, "vacancyId"));
            ReadMainInfo(*state, vacancyId, row);
            ReadDetailInfo(*state, vacancyId, row);
            ReadContactIds(*state, vacancyId, contactIds);
            ReadContacts(*state, contactIds, row);
        }
    }

    row.firmName = CompanyOfCard(pageText);
    return row;
}

}  // namespace kadrum
