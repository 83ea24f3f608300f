// Throughput of the text utilities and of the page-state readers (the reference reader and the
// simdjson one a run uses) on 1 MB inputs.
//
//   build/bench/bench_text                       all benchmarks
//   build/bench/bench_text --benchmark_filter=Json
//
// "1 MB" is 2^20 bytes of page text in UTF-8, as the board sends it; bytes_per_second counts those
// bytes, and the counter ms_per_MB is the time for one such megabyte (lower is better).
#include "text/html_cleaning.h"
#include "text/html_entities.h"
#include "text/json_fast_reader.h"
#include "text/json_tree.h"
#include "text/replace_all.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr qsizetype kMegabyte = 1 << 20;

// A description fragment as cards carry it: list items, paragraphs, line breaks, Cyrillic text,
// named and numeric references, semicolons and line feeds; about 50,000 tags and 50,000
// references in 1 MB of UTF-8.
const QString& HtmlFragment()
{
    static const QString fragment = [] {
        const QString pieces[] = {
            QStringLiteral("<li>Приёмка &quot;товара&quot;;</li>\r\n"),
            QStringLiteral("<p class=\"x\">Учёт &amp; контроль&nbsp;склада</p>\n"),
            QStringLiteral("<b>Обязанности:</b><br>работа с &laquo;1С&raquo; &mdash; ежедневно;"),
            QStringLiteral("<br />Зарплата от 45&#160;000 &#8381; &times; 2 &lt;i&gt;x&lt;/i&gt;\n"),
            QStringLiteral("<ul><li>Graphic &amp;amp; design &#x41;&#66;</li></ul> plain text here "),
        };
        QString text;
        qsizetype utf8 = 0;
        for (int i = 0; utf8 < kMegabyte; ++i) {
            const QString& piece = pieces[i % 5];
            text += piece;
            utf8 += piece.toUtf8().size();
        }
        return text;
    }();
    return fragment;
}

// A page state as cards embed it: entity collections keyed by id, with nested attributes, HTML in
// escaped strings, numbers of every kind; then the rest of the script. `members` is the size of
// each collection, `descriptionRepeat` how many times the description's list is repeated in each
// of the members/3 detail entries. Both variants below are about 1 MB of UTF-8.
QString BuildPageState(int members, int descriptionRepeat)
{
    std::string s = R"({"pageInfo":{"routeParams":{"vacancyId":"100500","slug":"kladovshchik"},)"
                    R"("title":"Вакансия","flags":[true,false,null]},"entities":{)";
    s += R"("vacancyMainInfo":{)";
    for (int i = 0; i < members; ++i) {
        const std::string id = std::to_string(100000 + i * 7);
        s += (i ? "," : "") + ("\"" + id + "\":{\"id\":\"" + id + "\",\"type\":\"vacancyMainInfo\",")
             + R"("attributes":{"profession":"Кладовщик \"склад\" №)" + std::to_string(i) + R"(","maxSalary":)"
             + std::to_string(40000 + i) + R"(,"minSalary":3.5e4,"rating":4.25}})";
    }
    s += R"(},"vacancyDetailInfo":{)";
    for (int i = 0; i < members / 3; ++i) {
        const std::string id = std::to_string(100000 + i * 7);
        s += (i ? "," : "") + ("\"" + id + "\":{\"id\":" + id + ",")
             + R"("attributes":{"duties":null,"fullText":"\u003Cp\u003E\u003Cb\u003EОбязанности:)"
               R"(\u003C/b\u003E\u003C/p\u003E\u003Cul\u003E)";
        for (int k = 0; k < descriptionRepeat; ++k)
            s += R"(\u003Cli\u003Eприёмка товара;\u003C/li\u003E\n\u003Cli\u003Eучёт\u003C/li\u003E)";
        s += R"(\u003C/ul\u003E\t\"quoted\" \\ slash \/ end"}})";
    }
    s += R"(},"vacancyContactInfo":{)";
    for (int i = 0; i < members; ++i) {
        const std::string id = std::to_string(100000 + i * 7);
        s += (i ? "," : "") + ("\"" + id + "\":{\"id\":\"" + id + "\",")
             + R"("relationships":{"contacts":{"data":[{"id":")" + std::to_string(2 * i)
             + R"(","type":"contact"},{"id":")" + std::to_string(2 * i + 1) + R"(","type":"contact"}]}}})";
    }
    s += R"(},"contact":{)";
    for (int i = 0; i < members; ++i) {
        s += (i ? "," : "") + ("\"" + std::to_string(i) + "\":{\"id\":\"" + std::to_string(i) + "\",")
             + R"("attributes":{"contactType":")" + (i % 2 ? "phone" : "name") + R"(","value":")"
             + (i % 2 ? "8 900 000-00-" + std::to_string(i % 100) : "Отдел кадров") + R"("}})";
    }
    s += "}}};window.__INITIAL__=true;";
    return QString::fromStdString(s);
}

// Four collections of 2,200 members: about 100,000 values in 1 MB (dense, the harder case).
const QString& PageState()
{
    static const QString state = BuildPageState(2200, 1);
    return state;
}

// Collections of 500 members and long descriptions: about 20,000 values in 1 MB.
const QString& TextHeavyPageState()
{
    static const QString state = BuildPageState(500, 52);
    return state;
}

void SetThroughput(benchmark::State& state, qsizetype utf8Bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * utf8Bytes);
    // An inverted rate: seconds per MB, printed with its SI prefix ("2.5ms").
    state.counters["time_per_MB"] =
        benchmark::Counter(static_cast<double>(utf8Bytes) / kMegabyte,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["MB"] = static_cast<double>(utf8Bytes) / kMegabyte;
}

void BM_DecodeHtmlEntities(benchmark::State& state)
{
    const QString& text = HtmlFragment();
    for (auto _ : state) {
        QString result = kadrum::DecodeHtmlEntities(text);
        benchmark::DoNotOptimize(result.constData());
    }
    SetThroughput(state, text.toUtf8().size());
}
BENCHMARK(BM_DecodeHtmlEntities)->Unit(benchmark::kMillisecond);

void BM_CleanHtmlText(benchmark::State& state)
{
    const QString& text = HtmlFragment();
    const QString cleaned = kadrum::CleanHtmlText(text);
    state.SetLabel(QStringLiteral("%1 tags, %2 references in, %3 KB out")
                       .arg(text.count(QLatin1Char('<')))
                       .arg(text.count(QLatin1Char('&')))
                       .arg(cleaned.toUtf8().size() / 1024)
                       .toStdString());
    for (auto _ : state) {
        QString result = kadrum::CleanHtmlText(text);
        benchmark::DoNotOptimize(result.constData());
    }
    SetThroughput(state, text.toUtf8().size());
}
BENCHMARK(BM_CleanHtmlText)->Unit(benchmark::kMillisecond);

// One replacement on a text where the pattern occurs every few characters (CleanHtmlText's ";").
void BM_ReplaceAllDense(benchmark::State& state)
{
    const QString text = QStringLiteral("ab;cd;").repeated(kMegabyte / 6);
    for (auto _ : state) {
        QString result = kadrum::ReplaceAll(text, QStringLiteral(";"), QStringLiteral(", "));
        benchmark::DoNotOptimize(result.constData());
    }
    SetThroughput(state, text.toUtf8().size());
}
BENCHMARK(BM_ReplaceAllDense)->Unit(benchmark::kMillisecond);

// The page state read as the vacancy extraction reads it: QString -> UTF-8 -> document, and the
// document released.
void JsonReadPrefix(benchmark::State& state, const QString& text)
{
    const auto document = kadrum::json::ReadPrefix(text);
    if (!document) {
        state.SkipWithError("the page state did not read");
        return;
    }
    state.SetLabel(QStringLiteral("%1 members in entities.contact")
                       .arg(kadrum::json::Items(kadrum::json::Find(document->Root(), "entities.contact")).size())
                       .toStdString());
    for (auto _ : state) {
        auto result = kadrum::json::ReadPrefix(text);
        benchmark::DoNotOptimize(result);
    }
    SetThroughput(state, text.toUtf8().size());
}
void BM_JsonReadPrefix(benchmark::State& state) { JsonReadPrefix(state, PageState()); }
BENCHMARK(BM_JsonReadPrefix)->Unit(benchmark::kMillisecond);
void BM_JsonReadPrefixTextHeavy(benchmark::State& state) { JsonReadPrefix(state, TextHeavyPageState()); }
BENCHMARK(BM_JsonReadPrefixTextHeavy)->Unit(benchmark::kMillisecond);

// The page state read with simdjson, as a run reads it: from the page's bytes, every member
// checked, nothing built but simdjson's own document (reused from page to page).
void JsonReadFast(benchmark::State& state, const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    utf8.reserve(utf8.size() + kadrum::json::kFastReaderPadding);
    const std::string_view bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    const auto document = kadrum::json::ReadPrefixFast(bytes);
    if (!document || document->Find("entities.contact").Items().empty()) {
        state.SkipWithError("the page state did not read");
        return;
    }
    for (auto _ : state) {
        auto result = kadrum::json::ReadPrefixFast(bytes);
        benchmark::DoNotOptimize(result);
    }
    SetThroughput(state, utf8.size());
}
void BM_JsonReadFast(benchmark::State& state) { JsonReadFast(state, PageState()); }
BENCHMARK(BM_JsonReadFast)->Unit(benchmark::kMillisecond);
void BM_JsonReadFastTextHeavy(benchmark::State& state) { JsonReadFast(state, TextHeavyPageState()); }
BENCHMARK(BM_JsonReadFastTextHeavy)->Unit(benchmark::kMillisecond);

// Its parts, for comparison (dense state):
// - the QString -> UTF-8 conversion alone;
void BM_JsonPartToUtf8(benchmark::State& state)
{
    const QString& text = PageState();
    for (auto _ : state) {
        QByteArray utf8 = text.toUtf8();
        benchmark::DoNotOptimize(utf8.constData());
    }
    SetThroughput(state, text.toUtf8().size());
}
BENCHMARK(BM_JsonPartToUtf8)->Unit(benchmark::kMillisecond);

// - nlohmann's lexer and parser without building anything;
struct NullSax {
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(nlohmann::json::number_integer_t) { return true; }
    bool number_unsigned(nlohmann::json::number_unsigned_t) { return true; }
    bool number_float(nlohmann::json::number_float_t, const std::string&) { return true; }
    bool string(std::string&) { return true; }
    bool binary(nlohmann::json::binary_t&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(std::string&) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};
void BM_JsonPartLexOnly(benchmark::State& state)
{
    const QByteArray utf8 = PageState().toUtf8();
    for (auto _ : state) {
        NullSax sax;
        const bool ok = nlohmann::json::sax_parse(utf8.constData(), utf8.constData() + utf8.size(), &sax,
                                                  nlohmann::json::input_format_t::json, false);
        benchmark::DoNotOptimize(ok);
    }
    SetThroughput(state, utf8.size());
}
BENCHMARK(BM_JsonPartLexOnly)->Unit(benchmark::kMillisecond);

// - copying the finished document and releasing the copy: every allocation and release of the
//   document without any parsing, the least that any reader producing nlohmann::json pays;
void BM_JsonPartDocumentCopyAndRelease(benchmark::State& state)
{
    const auto document = kadrum::json::ReadPrefix(PageState());
    for (auto _ : state) {
        auto copy = std::make_unique<nlohmann::json>(*kadrum::json::TreeOf(document->Root()));
        benchmark::DoNotOptimize(copy.get());
    }
    SetThroughput(state, PageState().toUtf8().size());
}
BENCHMARK(BM_JsonPartDocumentCopyAndRelease)->Unit(benchmark::kMillisecond);

// - nlohmann's own strict parse of the UTF-8 (its internal DOM builder), for reference.
void BM_JsonPartNlohmannParse(benchmark::State& state)
{
    const QByteArray utf8 = PageState().toUtf8();
    const char* begin = utf8.constData();
    const char* end = begin + utf8.indexOf(";window.");
    for (auto _ : state) {
        auto result = nlohmann::json::parse(begin, end);
        benchmark::DoNotOptimize(result);
    }
    SetThroughput(state, utf8.size());
}
BENCHMARK(BM_JsonPartNlohmannParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
