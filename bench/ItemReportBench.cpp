// Showing item reports and summarising many reports, from files on disk: the
// PLU report view (decode alone, and the whole Show into its 3000-row grid),
// a year of daily reports and a year of weekly PLU reports summarised, each
// at several sizes so the growth with the number of reports shows.
#include "items/CellTable.h"
#include "reports/ItemReports.h"
#include "reports/ReportSummary.h"
#include "reports/ReportTables.h"
#include "shell/Texts.h"
#include "tests/core/ItemReportBytes.h"
#include "tests/core/TestFiles.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

namespace plu {
namespace {

namespace fs = std::filesystem;

// A full PLU report: every PLU named and priced, sold figures varying with seed.
std::vector<std::uint8_t> PluReport(bool withStock, int seed)
{
    test::ReportBytes file = test::StatusHead(2, withStock);
    file.At(withStock ? 256 + 500 * 228 - 1 : 256 + 429 * 238 - 1, {0});
    for (int k = 1; k <= 3000; ++k) {
        const auto n = static_cast<std::uint64_t>(k);
        const auto quantity = static_cast<std::uint64_t>((k * 7 + seed * 13) % 5000);
        test::PutPlu(file, k, withStock,
                     {"ITEM " + std::to_string(k + seed), static_cast<std::uint8_t>(k % 8 + 1), n * 5,
                      5900000000000 + n, 0, quantity, quantity * n * 5 / 1000});
    }
    return file.Bytes();
}

// Report files in a directory of their own, removed at the end of the run.
struct BenchFiles {
    fs::path Dir = fs::temp_directory_path() / ("plum-item-bench-" + std::to_string(::getpid()));
    BenchFiles() { fs::create_directories(Dir); }
    ~BenchFiles() { fs::remove_all(Dir); }

    SelectedReport Write(std::int64_t id, const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        test::WriteFile(Dir / name, std::string(bytes.begin(), bytes.end()));
        return {id, Dir / name};
    }
};

BenchFiles& Files()
{
    static BenchFiles files;
    return files;
}

// 365 daily reports, then 52 weekly PLU reports with stock (about 6 MB).
const std::vector<SelectedReport>& DailyYear()
{
    static const std::vector<SelectedReport> reports = [] {
        std::vector<SelectedReport> selected;
        for (int d = 0; d < 365; ++d) {
            test::ReportBytes r = test::SampleDailyReport();
            r.At(444, {static_cast<std::uint8_t>((d % 9 + 1) * 0x11)}); // group A's sales vary
            selected.push_back(Files().Write(d + 1, "day" + std::to_string(d) + ".hex", r.Bytes()));
        }
        return selected;
    }();
    return reports;
}

const std::vector<SelectedReport>& PluYear()
{
    static const std::vector<SelectedReport> reports = [] {
        std::vector<std::vector<std::uint8_t>> variants;
        for (int v = 0; v < 4; ++v)
            variants.push_back(PluReport(true, v));
        std::vector<SelectedReport> selected;
        for (int w = 0; w < 52; ++w)
            selected.push_back(Files().Write(w + 1, "week" + std::to_string(w) + ".hex", variants[w % 4]));
        return selected;
    }();
    return reports;
}

void BM_PluReportDecode(benchmark::State& state)
{
    const std::vector<std::uint8_t> image = PluReport(false, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodePluReport(image, false));
}
BENCHMARK(BM_PluReportDecode)->Unit(benchmark::kMillisecond);

// Show of a 3000-row PLU report from its file into the view's grid; two
// reports in turn, so every show changes the cells as showing another report does.
void BM_PluReportShow(benchmark::State& state)
{
    const SelectedReport a = Files().Write(1, "show-a.hex", PluReport(false, 1));
    const SelectedReport b = Files().Write(2, "show-b.hex", PluReport(false, 2));
    CellTable grid = MakeItemReportGrid(ReportKind::XPluRpt);
    TEcrStatus status;
    bool odd = false;
    for (auto _ : state) {
        const SelectedReport& r = (odd = !odd) ? a : b;
        if (ShowPluReport({r.Id, r.File}, status, grid).Outcome != ItemShowOutcome::Shown) {
            state.SkipWithError("the report did not show");
            break;
        }
    }
}
BENCHMARK(BM_PluReportShow)->Unit(benchmark::kMillisecond);

// What plumctl report show adds: the grid as TAB-separated text.
void BM_PluReportText(benchmark::State& state)
{
    const SelectedReport a = Files().Write(1, "text.hex", PluReport(false, 1));
    CellTable grid = MakeItemReportGrid(ReportKind::XPluRpt);
    TEcrStatus status;
    ShowPluReport({a.Id, a.File}, status, grid);
    const Texts texts;
    for (auto _ : state)
        benchmark::DoNotOptimize(TabSeparatedText(ItemReportTable(ReportKind::XPluRpt, grid, texts)));
}
BENCHMARK(BM_PluReportText)->Unit(benchmark::kMillisecond);

void BM_DailySummary(benchmark::State& state)
{
    const auto& year = DailyYear();
    const std::span<const SelectedReport> selection(year.data(), static_cast<std::size_t>(state.range(0)));
    TEcrStatus status;
    SummaryTable summary;
    std::vector<TRecy> recy(kRecyEntries);
    SummaryTargets targets{status, summary, recy, nullptr};
    for (auto _ : state) {
        if (ShowSelectedReports(ReportKind::XRpt, selection, targets).Summarised != state.range(0)) {
            state.SkipWithError("a report was not summarised");
            break;
        }
        benchmark::DoNotOptimize(ColumnSums(ReportKind::XRpt, summary));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DailySummary)->Arg(91)->Arg(182)->Arg(365)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_PluSummary(benchmark::State& state)
{
    const auto& year = PluYear();
    const std::span<const SelectedReport> selection(year.data(), static_cast<std::size_t>(state.range(0)));
    TEcrStatus status;
    SummaryTable summary;
    std::vector<TRecy> recy(kRecyEntries);
    CellTable grid = MakeItemReportGrid(ReportKind::XPluRpt);
    SummaryTargets targets{status, summary, recy, &grid};
    std::uintmax_t bytes = 0;
    for (const auto& r : selection)
        bytes += fs::file_size(r.File);
    for (auto _ : state) {
        state.PauseTiming();
        grid = MakeItemReportGrid(ReportKind::XPluRpt); // every run writes a changed grid
        state.ResumeTiming();
        if (ShowSelectedReports(ReportKind::XPluRpt, selection, targets).Summarised != state.range(0)) {
            state.SkipWithError("a report was not summarised");
            break;
        }
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PluSummary)->Arg(13)->Arg(26)->Arg(52)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
} // namespace plu
