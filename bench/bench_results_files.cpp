// Time to save a run's results: the results file (CSV) and the workbook (.xlsx), each written to
// disk whole, for realistic rows of the demo catalogue.
//
//   build/bench/bench_results_files
//
// The argument is the number of rows; 2,000 is a large search, 8,000 shows the growth.
#include "files/results_file.h"
#include "files/results_workbook.h"
#include "page_builder.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QList<kadrum::VacancyRow> DemoRows(int count)
{
    QList<kadrum::VacancyRow> rows;
    for (const kadrum::pages::DemoVacancy& vacancy : kadrum::pages::DemoCatalogue(count)) {
        rows.append(kadrum::ResultsRow(
            kadrum::pages::ExpectedRowValues(vacancy, QStringLiteral("https://www.kadrum.ru") + vacancy.path, true)));
    }
    return rows;
}

void BM_WriteResultsFile(benchmark::State& state)
{
    const QList<kadrum::VacancyRow> rows = DemoRows(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("results.csv"));
    for (auto _ : state) {
        if (!kadrum::WriteResultsFile(path, rows)) state.SkipWithError("not written");
    }
    state.counters["file_KB"] = double(QFileInfo(path).size()) / 1024;
}
BENCHMARK(BM_WriteResultsFile)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_WriteResultsWorkbook(benchmark::State& state)
{
    const QList<kadrum::VacancyRow> rows = DemoRows(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("results.xlsx"));
    for (auto _ : state) {
        const kadrum::Result<kadrum::WorkbookReport> report = kadrum::WriteResultsWorkbook(path, rows);
        if (!report) state.SkipWithError("not written");
        if (report && report->cutCells != 0) state.SkipWithError("cells cut");
    }
    state.counters["file_KB"] = double(QFileInfo(path).size()) / 1024;
}
BENCHMARK(BM_WriteResultsWorkbook)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
