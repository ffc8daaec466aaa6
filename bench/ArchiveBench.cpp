// The archive's safekeeping over years of closed days as plumctl simulate
// --days leaves them: archive check over 10 000 report files, and a backup
// written and verified of five years. Whole processes of plumctl.
#include "archive/ArchiveCheck.h"
#include "shell/ProgramDir.h"
#include "sim/ClosedDays.h"
#include "sim/RegisterSimulator.h"
#include "sim/SimulatorSetup.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

extern char** environ;

namespace plu {
namespace {

namespace fs = std::filesystem;

// Closed days in a program directory of their own, removed at the end.
struct ClosedYears {
    fs::path Home;
    int Reports = 0;
    ClosedYears(const std::string& name, int days)
        : Home(fs::temp_directory_path() / ("plum-archive-bench-" + name + "-" + std::to_string(::getpid())))
    {
        fs::remove_all(Home);
        fs::create_directories(Home);
        const ProgramDirs dirs = ProgramDirsAt(Home);
        CreateWorkDirs(dirs);
        sim::RegisterSimulator simulator;
        sim::InstallRegister(simulator);
        sim::ClosedDaysOptions options;
        options.Days = days;
        options.LastDay = sim::LocalToday();
        options.Receipts = 10;
        sim::ClosedDaysResult result;
        std::string error;
        if (!sim::CloseDays(simulator, dirs, options, result, error))
            std::fprintf(stderr, "%s\n", error.c_str());
        Reports = result.Reports;
    }
    ~ClosedYears() { fs::remove_all(Home); }
};

// About 10 000 report files: the closed days of seven and a half years.
const ClosedYears& TenThousand()
{
    static const ClosedYears archive("check", 2700);
    return archive;
}
const ClosedYears& FiveYears()
{
    static const ClosedYears archive("backup", 5 * 365);
    return archive;
}

int RunPlumctl(const fs::path& home, const std::vector<std::string>& args)
{
    return bench::RunPlumctl(home, args);
}

// The figure to meet: < 1 s warm (the first, adopting check is outside the timing).
void BM_PlumctlArchiveCheck10000(benchmark::State& state)
{
    const ClosedYears& archive = TenThousand();
    RunPlumctl(archive.Home, {"archive", "check"});
    for (auto _ : state) {
        if (RunPlumctl(archive.Home, {"archive", "check"}) != 0)
            state.SkipWithError("plumctl archive check failed");
    }
    state.counters["reports"] = archive.Reports;
}
BENCHMARK(BM_PlumctlArchiveCheck10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The figure to meet: < 3 s for the backup, written, read back and verified
// before it takes its name.
void BM_PlumctlBackupAndVerifyFiveYears(benchmark::State& state)
{
    const ClosedYears& archive = FiveYears();
    const fs::path backup = archive.Home.string() + ".tar.zst";
    for (auto _ : state) {
        if (RunPlumctl(archive.Home, {"backup", backup.string()}) != 0)
            state.SkipWithError("plumctl backup failed");
    }
    state.counters["reports"] = archive.Reports;
    state.counters["MB"] = static_cast<double>(fs::file_size(backup)) / 1e6;
}
BENCHMARK(BM_PlumctlBackupAndVerifyFiveYears)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The five years restored into an empty program directory: verified whole,
// then written and flushed.
void BM_PlumctlRestoreFiveYears(benchmark::State& state)
{
    const ClosedYears& archive = FiveYears();
    const fs::path backup = archive.Home.string() + ".tar.zst";
    const fs::path other = archive.Home.string() + "-restored";
    if (!fs::exists(backup))
        RunPlumctl(archive.Home, {"backup", backup.string()});
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(other);
        state.ResumeTiming();
        if (RunPlumctl(other, {"restore", backup.string()}) != 0)
            state.SkipWithError("plumctl restore failed");
    }
    fs::remove(backup);
    fs::remove_all(other);
}
BENCHMARK(BM_PlumctlRestoreFiveYears)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
} // namespace plu
