#pragma once

// The two ways a page can be read, side by side: decoded into text and read by the text
// functions (the way every page was read before the byte path, kept as the reference), or taken
// as bytes and read by the byte path. Shared by the tests and the fuzz target that require both to
// give the same answers.
#include "board/search_paging.h"
#include "board/vacancy_extraction.h"
#include "text/byte_text.h"
#include "text/json_fast_reader.h"
#include "text/json_tree.h"
#include "text/page_bytes.h"
#include "text/page_text_decoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>

namespace kadrum::paths {

// What reading a card gives: the row and the contact ids, or the failure's message.
struct CardReading {
    QStringList row;
    QStringList contactIds;
    QString failure;

    bool operator==(const CardReading&) const = default;
};

template <typename Page>
CardReading ReadCard(const Page& page, const QString& cardUrl)
{
    CardReading reading;
    // Left over from the card before, as in a run: both paths must start from an empty list.
    reading.contactIds = {QStringLiteral("stale id")};
    const Result<VacancyRow> row = ExtractVacancy(page, cardUrl, reading.contactIds);
    if (row) {
        reading.row = ResultsFields(*row);
    } else {
        reading.failure = row.Error().message;
        reading.contactIds.clear();  // a failed card's list is not used
    }
    return reading;
}

inline CardReading ReadCardAsText(const QByteArray& body, const QByteArray& contentType, const QString& cardUrl)
{
    return ReadCard(DecodePageText(body, contentType), cardUrl);
}

inline CardReading ReadCardAsBytes(const QByteArray& body, const QByteArray& contentType, const QString& cardUrl)
{
    return ReadCard(PageBytes(body, contentType), cardUrl);
}

inline QStringList LinksAsText(const QByteArray& body, const QByteArray& contentType, const QString& base)
{
    return CutVacancyLinks(DecodePageText(body, contentType), base);
}

inline QStringList LinksAsBytes(const QByteArray& body, const QByteArrayView contentType, const QString& base)
{
    return CutVacancyLinks(PageBytes(body, contentType), base);
}

// The text a PageBytes holds, whichever form it holds it in.
inline QString TextOfPage(const PageBytes& page) { return page.HasUtf8() ? TextOfUtf8(page.Utf8()) : page.Text(); }

// Where a value simdjson read differs from the reference reader's; empty when they agree in every
// kind, text, member and element. `path` names the place in messages.
inline std::string DifferenceOf(const json::FastValue& fast, const json::Value* reference,
                                const std::string& path = "$")
{
    if (fast.IsObject() != json::IsObject(reference) || fast.IsArray() != json::IsArray(reference))
        return path + ": not the same kind of value";
    if (!json::IsObject(reference) && !json::IsArray(reference)) {
        const QString fastText = fast.Text();
        const QString referenceText = json::TextOf(reference);
        return fastText == referenceText
                   ? std::string()
                   : path + ": text " + fastText.toStdString() + " instead of " + referenceText.toStdString();
    }
    const std::vector<json::FastValue> fastItems = fast.Items();
    const std::vector<const json::Value*> referenceItems = json::Items(reference);
    if (fastItems.size() != referenceItems.size()) return path + ": not the same number of items";
    for (std::size_t i = 0; i < fastItems.size(); ++i) {
        std::string difference = DifferenceOf(fastItems[i], referenceItems[i], path + "[" + std::to_string(i) + "]");
        if (!difference.empty()) return difference;
    }
    if (json::IsObject(reference)) {
        // The members' names, by Find (a name with a dot would be a path).
        for (const auto& [name, value] : json::TreeOf(reference)->get_ref<const json::Tree::object_t&>()) {
            if (name.find('.') != std::string::npos) continue;
            const json::FastValue member = fast.Find(name);
            if (!member) return path + ": no member " + name;
            std::string difference = DifferenceOf(member, json::AsValue(value), path + "." + name);
            if (!difference.empty()) return difference;
        }
    }
    return {};
}

}  // namespace kadrum::paths
