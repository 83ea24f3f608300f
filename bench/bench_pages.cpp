// Time to read the board's pages: cutting the card links out of a result page, and taking one row
// out of a vacancy card, from the decoded text (the reference path) and from the bytes as received
// (the path a run takes), step by step; and decoding a compressed card. All must grow linearly with
// the page.
//
//   build/bench/bench_pages
//
// The argument is the number of vacancy blocks (links) or the card size in KB. bytes_per_second
// counts the page's UTF-8 bytes, as the board sends them.
#include "answer_compression.h"
#include "board/search_paging.h"
#include "board/vacancy_extraction.h"
#include "net/content_decoding.h"
#include "page_builder.h"
#include "text/json_fast_reader.h"
#include "text/page_view.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

// 100 blocks make a result page of about 1 MB; 400 blocks show that the time grows linearly.
void BM_CutVacancyLinks(benchmark::State& state)
{
    const int blocks = static_cast<int>(state.range(0));
    const QString page = kadrum::pages::SearchPage(kadrum::pages::DemoCatalogue(blocks), blocks * 10, blocks);
    for (auto _ : state) {
        QStringList links = kadrum::CutVacancyLinks(page, kadrum::kDefaultSiteBaseAddress);
        benchmark::DoNotOptimize(links);
        if (links.size() != blocks) state.SkipWithError("wrong number of links");
    }
    const qsizetype bytes = page.toUtf8().size();
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["page_KB"] = double(bytes) / 1024;
}
BENCHMARK(BM_CutVacancyLinks)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

// One card with contacts, of 400 KB (and 100 / 1600 KB to show the growth).
void BM_ExtractVacancy(benchmark::State& state)
{
    const kadrum::pages::DemoVacancy vacancy = kadrum::pages::DemoCatalogue(1).first();
    kadrum::pages::CardOptions options;
    options.withContacts = true;
    options.approxKiloBytes = static_cast<int>(state.range(0));
    const QString page = kadrum::pages::CardPage(vacancy, options);
    QStringList contactIds;
    for (auto _ : state) {
        kadrum::Result<kadrum::VacancyRow> row = kadrum::ExtractVacancy(page, vacancy.path, contactIds);
        benchmark::DoNotOptimize(row);
        if (!row || row->phone.isEmpty()) state.SkipWithError("no phone extracted");
    }
    const qsizetype bytes = page.toUtf8().size();
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["page_KB"] = double(bytes) / 1024;
}
BENCHMARK(BM_ExtractVacancy)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond);

// The same cards as a run reads them now: the answer's bytes land in the transfer buffer, the page
// takes them (charset, UTF-8 check) and the row is taken from the bytes. 460 KB is the board's
// usual card.
void BM_ExtractVacancyFromBytes(benchmark::State& state)
{
    const kadrum::pages::DemoVacancy vacancy = kadrum::pages::DemoCatalogue(1).first();
    kadrum::pages::CardOptions options;
    options.withContacts = true;
    options.approxKiloBytes = static_cast<int>(state.range(0));
    const QByteArray answer = kadrum::pages::CardPage(vacancy, options).toUtf8();
    QByteArray transfer;
    kadrum::PageBytes page;
    QStringList contactIds;
    for (auto _ : state) {
        transfer.resize(answer.size());
        std::memcpy(transfer.data(), answer.constData(), static_cast<std::size_t>(answer.size()));
        page.Take(transfer, "text/html; charset=utf-8");
        kadrum::Result<kadrum::VacancyRow> row = kadrum::ExtractVacancy(page, vacancy.path, contactIds);
        benchmark::DoNotOptimize(row);
        if (!row || row->phone.isEmpty()) state.SkipWithError("no phone extracted");
    }
    state.SetBytesProcessed(state.iterations() * answer.size());
    state.counters["page_KB"] = double(answer.size()) / 1024;
}
BENCHMARK(BM_ExtractVacancyFromBytes)->Arg(100)->Arg(460)->Arg(1600)->Unit(benchmark::kMillisecond);

void BM_CutVacancyLinksFromBytes(benchmark::State& state)
{
    const int blocks = static_cast<int>(state.range(0));
    const QByteArray answer =
        kadrum::pages::SearchPage(kadrum::pages::DemoCatalogue(blocks), blocks * 10, blocks).toUtf8();
    QByteArray transfer;
    kadrum::PageBytes page;
    for (auto _ : state) {
        transfer.resize(answer.size());
        std::memcpy(transfer.data(), answer.constData(), static_cast<std::size_t>(answer.size()));
        page.Take(transfer, "text/html; charset=utf-8");
        QStringList links = kadrum::CutVacancyLinks(page, kadrum::kDefaultSiteBaseAddress);
        benchmark::DoNotOptimize(links);
        if (links.size() != blocks) state.SkipWithError("wrong number of links");
    }
    state.SetBytesProcessed(state.iterations() * answer.size());
    state.counters["page_KB"] = double(answer.size()) / 1024;
}
BENCHMARK(BM_CutVacancyLinksFromBytes)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

// Where the reading of a 460 KB card goes, step by step, each step with those before it: 0 the
// page taken and its UTF-8 checked, 1 the state found in it, 2 simdjson's document built over the
// state (its UTF-8 and JSON checked whole), 3 the row as a run takes it. bytes_per_second counts
// the page's bytes.
enum CardStep { kTaken, kStateFound, kDocumentBuilt, kRowTaken };

void BM_CardReadingSteps(benchmark::State& state)
{
    const kadrum::pages::DemoVacancy vacancy = kadrum::pages::DemoCatalogue(1).first();
    kadrum::pages::CardOptions options;
    options.withContacts = true;
    options.approxKiloBytes = 460;
    const QByteArray answer = kadrum::pages::CardPage(vacancy, options).toUtf8();
    const auto step = static_cast<CardStep>(state.range(0));
    QByteArray transfer;
    kadrum::PageBytes page;
    QStringList contactIds;
    std::size_t stateBytes = 0;
    for (auto _ : state) {
        transfer.resize(answer.size());
        std::memcpy(transfer.data(), answer.constData(), static_cast<std::size_t>(answer.size()));
        page.Take(transfer, "text/html; charset=utf-8");
        if (step == kRowTaken) {
            kadrum::Result<kadrum::VacancyRow> row = kadrum::ExtractVacancy(page, vacancy.path, contactIds);
            benchmark::DoNotOptimize(row);
            continue;
        }
        const std::string_view utf8 = page.Utf8();
        benchmark::DoNotOptimize(utf8);
        if (step == kTaken) continue;
        // The markers the row reader looks for.
        const std::optional<kadrum::Utf8View> part =
            kadrum::PartBetween(kadrum::Utf8View(utf8), "window.APP_STATE=", {}, "</script>");
        if (!part) state.SkipWithError("no state in the card");
        stateBytes = part ? part->Bytes().size() : 0;
        if (step == kStateFound) continue;
        const std::optional<kadrum::json::FastValue> document = kadrum::json::ReadPrefixFast(part->Bytes());
        if (!document) state.SkipWithError("simdjson did not read the state");
    }
    state.SetBytesProcessed(state.iterations() * answer.size());
    state.counters["state_KB"] = double(stateBytes) / 1024;
}
BENCHMARK(BM_CardReadingSteps)->DenseRange(kTaken, kRowTaken)->Unit(benchmark::kMicrosecond);

// A 460 KB card as it comes compressed, decoded whole by the session's decoder: 0 gzip, 1 br.
void BM_DecodeCard(benchmark::State& state)
{
    const kadrum::pages::DemoVacancy vacancy = kadrum::pages::DemoCatalogue(1).first();
    kadrum::pages::CardOptions options;
    options.withContacts = true;
    options.approxKiloBytes = 460;
    const std::string page = kadrum::pages::CardPage(vacancy, options).toStdString();
    const auto coding = state.range(0) == 0 ? kadrum::demo::ContentCoding::Gzip : kadrum::demo::ContentCoding::Brotli;
    const std::string coded = kadrum::demo::Encode(page, coding);
    const QByteArray name(kadrum::demo::CodingName(coding).data(), qsizetype(kadrum::demo::CodingName(coding).size()));
    kadrum::ContentDecoder decoder;
    QByteArray decoded;
    for (auto _ : state) {
        const auto outcome = decoder.Decode(name, QByteArrayView(coded.data(), qsizetype(coded.size())),
                                            qsizetype{64} << 20, kadrum::PageBytes::kPadding, decoded);
        if (outcome != kadrum::ContentDecoder::Outcome::Decoded) state.SkipWithError("not decoded");
    }
    state.SetBytesProcessed(state.iterations() * qsizetype(page.size()));
    state.counters["coded_KB"] = double(coded.size()) / 1024;
}
BENCHMARK(BM_DecodeCard)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
