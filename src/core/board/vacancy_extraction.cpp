#include "board/vacancy_extraction.h"

#include "board/vacancy_company.h"
#include "board/vacancy_duties.h"
#include "text/json_fast_reader.h"
#include "text/json_reader.h"
#include "text/page_view.h"
#include "text/text_cutting.h"

#include <string>
#include <vector>

// The rules below read the state through either reader's values: json::FastValue (simdjson, the
// fast path) or ReferenceValue (json_reader, for what simdjson cannot answer alike, and for pages
// read as decoded text). Both give the same values, texts and member orders.
namespace kadrum {
namespace {

constexpr std::string_view kStateStart = "window.APP_STATE=";
constexpr std::string_view kStateEnd = "</script>";
// Only these parts of the state are read; the reference reader checks the rest and drops it.
constexpr std::string_view kUsedParts[] = {"pageInfo.routeParams", "entities.vacancyMainInfo",
                                           "entities.vacancyDetailInfo", "entities.vacancyContactInfo",
                                           "entities.contact"};

// A value of json_reader's document in the form the rules read.
class ReferenceValue {
public:
    explicit ReferenceValue(const json::Value* value) : value_(value) {}
    explicit operator bool() const { return value_ != nullptr; }
    bool IsObject() const { return json::IsObject(value_); }
    bool IsArray() const { return json::IsArray(value_); }
    ReferenceValue Find(std::string_view dottedPath) const { return ReferenceValue(json::Find(value_, dottedPath)); }
    QString Text() const { return json::TextOf(value_); }
    std::vector<ReferenceValue> Items() const
    {
        std::vector<ReferenceValue> items;
        for (const json::Value* item : json::Items(value_)) items.emplace_back(item);
        return items;
    }

private:
    const json::Value* value_;
};

// A shape of the state that the board never sends.
Failure DamagedState(const QString& what)
{
    return Failure::Of(FailureKind::UnreadablePage, QStringLiteral("Данные вакансии повреждены: ") + what);
}

// The items of one entity collection of the state; every item must be an object.
template <typename Value>
Result<std::vector<Value>> EntityItems(const Value& state, const char* collection)
{
    std::vector<Value> items = state.Find(std::string("entities.") + collection).Items();
    for (const Value& item : items)
        if (!item.IsObject())
            return DamagedState(QStringLiteral("элемент %1 не является объектом").arg(QLatin1String(collection)));
    return items;
}

template <typename Value>
bool Matches(const Value& item, const QString& vacancyId)
{
    return item.Find("id").Text() == vacancyId;
}

template <typename Value>
Result<Value> AttributesOf(const Value& item, const char* collection)
{
    const Value attributes = item.Find("attributes");
    if (!attributes)
        return DamagedState(QStringLiteral("у элемента %1 с id %2 нет атрибутов")
                                .arg(QLatin1String(collection), item.Find("id").Text()));
    return attributes;
}

template <typename Value>
Result<void> ReadMainInfo(const Value& state, const QString& vacancyId, VacancyRow& row)
{
    Result<std::vector<Value>> items = EntityItems(state, "vacancyMainInfo");
    if (!items) return std::move(items).Error();
    for (const Value& item : *items) {
        if (!Matches(item, vacancyId)) continue;
        const Result<Value> attributes = AttributesOf(item, "vacancyMainInfo");
        if (!attributes) return attributes.Error();
        row.vacName = attributes->Find("profession").Text();
        row.salary = attributes->Find("maxSalary").Text();
    }
    return {};
}

template <typename Value>
Result<void> ReadDetailInfo(const Value& state, const QString& vacancyId, VacancyRow& row)
{
    Result<std::vector<Value>> items = EntityItems(state, "vacancyDetailInfo");
    if (!items) return std::move(items).Error();
    for (const Value& item : *items) {
        if (!Matches(item, vacancyId)) continue;
        const Result<Value> attributes = AttributesOf(item, "vacancyDetailInfo");
        if (!attributes) return attributes.Error();
        // Duties entered in their own field go into the row exactly as the employer wrote them.
        row.duty = NullToEmpty(attributes->Find("duties").Text());
        if (row.duty.isEmpty()) row.duty = DutiesFromFullText(NullToEmpty(attributes->Find("fullText").Text()));
    }
    return {};
}

template <typename Value>
Result<void> ReadContactIds(const Value& state, const QString& vacancyId, QStringList& contactIds)
{
    Result<std::vector<Value>> items = EntityItems(state, "vacancyContactInfo");
    if (!items) return std::move(items).Error();
    for (const Value& item : *items) {
        if (!Matches(item, vacancyId)) continue;
        const Value contacts = item.Find("relationships.contacts");
        if (!contacts) continue;  // the board hides the contacts from guests this way
        const Value data = contacts.Find("data");
        if (!data) return DamagedState(QStringLiteral("у контактов вакансии %1 нет списка data").arg(vacancyId));
        if (!data.IsArray()) continue;
        for (const Value& contact : data.Items()) contactIds << contact.Find("id").Text();
    }
    return {};
}

template <typename Value>
Result<void> ReadContacts(const Value& state, const QStringList& contactIds, VacancyRow& row)
{
    Result<std::vector<Value>> items = EntityItems(state, "contact");
    if (!items) return std::move(items).Error();
    for (const Value& item : *items) {
        if (!contactIds.contains(item.Find("id").Text(), Qt::CaseInsensitive)) continue;
        const Value attributes = item.Find("attributes");
        if (!attributes) continue;
        const QString type = attributes.Find("contactType").Text();
        if (type == u"name") row.fio = attributes.Find("value").Text();
        if (type == u"phone") row.phone = attributes.Find("value").Text();
    }
    return {};
}

template <typename Value>
Result<void> ReadState(const Value& state, VacancyRow& row, QStringList& contactIds)
{
    const Value routeParams = state.Find("pageInfo.routeParams");
    if (!routeParams) return {};
    const QString vacancyId = routeParams.Find("vacancyId").Text();
    if (Result<void> read = ReadMainInfo(state, vacancyId, row); !read) return read;
    if (Result<void> read = ReadDetailInfo(state, vacancyId, row); !read) return read;
    if (Result<void> read = ReadContactIds(state, vacancyId, contactIds); !read) return read;
    return ReadContacts(state, contactIds, row);
}

Result<void> ReadStateWithReference(std::string_view stateText, VacancyRow& row, QStringList& contactIds)
{
    if (const std::optional<json::Document> state = json::ReadUtf8Prefix(stateText, kUsedParts))
        return ReadState(ReferenceValue(state->Root()), row, contactIds);
    return {};
}

Result<void> ReadStateBytes(std::string_view stateText, VacancyRow& row, QStringList& contactIds)
{
    // Only an object holds the parts read: a state that begins with anything else gives nothing,
    // whichever reader reads it. A byte order mark first is skipped by the reference reader, and
    // simdjson leaves such a state to it.
    const std::size_t first = stateText.find_first_not_of(" \t\n\r");
    if (first == std::string_view::npos || (stateText[first] != '{' && stateText[first] != '\xEF')) return {};
    if (const std::optional<json::FastValue> state = json::ReadPrefixFast(stateText)) {
        Result<void> read = ReadState(*state, row, contactIds);
        if (!json::ReferenceReaderNeeded()) return read;
        // Start over: what the reference reader gives replaces whatever was read so far.
        VacancyRow fresh;
        fresh.cardUrl = row.cardUrl;
        row = fresh;
        contactIds.clear();
    }
    return ReadStateWithReference(stateText, row, contactIds);
}

}  // namespace

Result<VacancyRow> ExtractVacancy(const QString& pageText, const QString& cardUrl, QStringList& contactIds)
{
    VacancyRow row;
    row.cardUrl = cardUrl;
    contactIds.clear();
    const QString stateText = TextBetween(Utf16View(pageText), kStateStart, {}, kStateEnd);
    if (const std::optional<json::Document> state = json::ReadPrefix(stateText, kUsedParts)) {
        if (Result<void> read = ReadState(ReferenceValue(state->Root()), row, contactIds); !read)
            return std::move(read).Error();
    }
    row.firmName = CompanyOfCard(pageText);
    return row;
}

Result<VacancyRow> ExtractVacancy(const PageBytes& page, const QString& cardUrl, QStringList& contactIds)
{
    if (!page.HasUtf8()) return ExtractVacancy(page.Text(), cardUrl, contactIds);
    VacancyRow row;
    row.cardUrl = cardUrl;
    contactIds.clear();
    if (const std::optional<Utf8View> state = PartBetween(Utf8View(page.Utf8()), kStateStart, {}, kStateEnd)) {
        if (Result<void> read = ReadStateBytes(state->Bytes(), row, contactIds); !read) return std::move(read).Error();
    }
    row.firmName = CompanyOfCard(page.Utf8());
    return row;
}

}  // namespace kadrum
