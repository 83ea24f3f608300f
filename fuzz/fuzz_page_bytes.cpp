// The byte path against the text path, on any bytes: a page taken as bytes must hold the decoder's
// text and give the row, contact ids, failure and card links the decoded page gives; the simdjson
// reader must read a text to the reference reader's value, or leave it to that reader.
// Input: a mode byte, then the body. The mode's low three bits choose the answer's Content-Type;
// with bit 3 set the body is a JSON text for the two readers instead of a page.
#include "fuzz_input.h"
#include "page_paths.h"

#include <QByteArray>

using namespace kadrum;
using kadrum::fuzz::Require;

namespace {

const QByteArray kContentTypes[8] = {
    "text/html; charset=utf-8",
    "",
    "text/html",
    "text/html; charset=windows-1251",
    "application/json; charset=utf-8",
    "text/html; charset=koi8-r",
    "text/html; charset=utf-16le",
    "text/html; charset=UTF8",
};

void CheckPage(const QByteArray& body, const QByteArray& contentType)
{
    const PageBytes page(body, contentType);
    Require(paths::TextOfPage(page) == DecodePageText(body, contentType), "the page holds the decoder's text");
    const QString cardUrl = QStringLiteral("https://www.kadrum.ru/vakansii/kladovshhik-46012345.html");
    Require(paths::ReadCard(page, cardUrl) == paths::ReadCardAsText(body, contentType, cardUrl),
            "a card gives the same row, contact ids or failure on both paths");
    const QString base = QStringLiteral("https://www.kadrum.ru");
    Require(CutVacancyLinks(page, base) == paths::LinksAsText(body, contentType, base),
            "a result page gives the same links on both paths");
}

void CheckJson(const QByteArray& bytes)
{
    // The readers are given valid UTF-8, as every page's text is.
    QByteArray text = QString::fromUtf8(bytes).toUtf8();
    text.reserve(text.size() + PageBytes::kPadding);  // room after the text, as pages have
    const std::string_view utf8(text.constData(), static_cast<std::size_t>(text.size()));
    const std::optional<json::Document> reference = json::ReadUtf8Prefix(utf8);
    const std::optional<json::FastValue> fast = json::ReadPrefixFast(utf8);
    if (!reference) Require(!fast, "simdjson reads no text the reference reader refuses");
    if (!fast) return;
    const std::string difference = paths::DifferenceOf(*fast, reference->Root());
    if (!difference.empty()) std::fprintf(stderr, "%s\n", difference.c_str());
    Require(difference.empty(), "simdjson's value is the reference reader's value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    if (data[0] & 8)
        CheckJson(body);
    else
        CheckPage(body, kContentTypes[data[0] & 7]);
    return 0;
}
