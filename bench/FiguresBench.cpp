// The figures over five years of archive: 1825 daily reports and 260 weekly
// PLU reports in a program directory, as plumctl figures reads them. Whole
// processes of plumctl (the command a user runs, start to end), and the
// reading and the figures in the process.
#include "figures/Figures.h"
#include "figures/FiguresTables.h"
#include "shell/ProgramDir.h"
#include "tests/core/FiguresArchiveBuilder.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

extern char** environ;

namespace plu {
namespace {

namespace fs = std::filesystem;

constexpr ReportDay kFirstDay{2022, 1, 3};
constexpr int kDays = 1825;
constexpr int kPluReports = 260;

// A full PLU report: every PLU named, sales varying with the week.
std::vector<std::uint8_t> PluWeek(const ReportDay& day, int week)
{
    test::ReportBytes r = test::StatusOf(2, day, 19, 0, 1);
    r.At(256 + 429 * 238 - 1, {0});
    for (int k = 1; k <= 3000; ++k) {
        const auto quantity = static_cast<std::uint64_t>((k * 7 + week * 13) % 5000);
        test::PutPlu(r, k, false,
                     {"ITEM " + std::to_string(k), static_cast<std::uint8_t>(k % 8 + 1), 100, 0, 0, quantity,
                      quantity * static_cast<std::uint64_t>(k) / 200});
    }
    return r.Bytes();
}

struct FiveYears {
    fs::path Home = fs::temp_directory_path() / ("plum-figures-bench-" + std::to_string(::getpid()));
    FiveYears()
    {
        fs::remove_all(Home);
        test::ArchiveBuilder archive(Home);
        for (int d = 0; d < kDays; ++d) {
            test::DailyFixture report;
            report.Day = AddDays(kFirstDay, d);
            report.Sales = {static_cast<std::uint64_t>(d % 500) * 10, 100000 + static_cast<std::uint64_t>(d % 97) * 311,
                            5000 + static_cast<std::uint64_t>(d % 13) * 77};
            report.Receipts = 100 + static_cast<std::uint32_t>(d % 40);
            report.Cash = 90000;
            report.Number = static_cast<std::uint32_t>(d + 1);
            archive.AddDaily(report);
            if (d % 7 == 5 && d / 7 < kPluReports) {
                archive.Add(ReportKind::XPluRpt, report.Day, PluWeek(report.Day, d / 7));
            }
        }
    }
    ~FiveYears() { fs::remove_all(Home); }
};

const FiveYears& Archive()
{
    static const FiveYears archive;
    return archive;
}

// plumctl, beside this benchmark in the build's bin/, with the arguments;
// stdout and stderr go to /dev/null.
int RunPlumctl(const std::vector<std::string>& args) { return bench::RunPlumctl(Archive().Home, args); }

void RunWhole(benchmark::State& state, std::vector<std::string> args)
{
    Archive();
    for (auto _ : state) {
        if (RunPlumctl(args) != 0)
            state.SkipWithError("plumctl figures failed");
    }
}

// The figure to meet: < 300 ms for the whole process.
void BM_PlumctlFiguresByMonth(benchmark::State& state) { RunWhole(state, {"figures", "--by", "month"}); }
BENCHMARK(BM_PlumctlFiguresByMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlumctlFiguresByDay(benchmark::State& state) { RunWhole(state, {"figures", "--by", "day"}); }
BENCHMARK(BM_PlumctlFiguresByDay)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlumctlFiguresItemsFiveYears(benchmark::State& state) { RunWhole(state, {"figures", "--items"}); }
BENCHMARK(BM_PlumctlFiguresItemsFiveYears)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlumctlFiguresItemsOneMonth(benchmark::State& state)
{
    RunWhole(state, {"figures", "--items", "--since", "2026-11-01", "--until", "2026-11-30"});
}
BENCHMARK(BM_PlumctlFiguresItemsOneMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

// In the process: the window's reading for a year (with the compared periods and the items) and its figures.
void BM_FiguresOfAYear(benchmark::State& state)
{
    Archive();
    FiguresRequest request;
    request.Range = {{2026, 1, 1}, {2026, 12, 31}};
    request.Items = true;
    request.Compare = true;
    for (auto _ : state) {
        const FiguresArchive archive = ReadFiguresArchive(Archive().Home / "Data", ArchiveRequestFor(request));
        benchmark::DoNotOptimize(MakeFigures(archive, request));
    }
}
BENCHMARK(BM_FiguresOfAYear)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace plu
